/*
 * Serves one connection of the demo board. Received bytes pass through the Telnet parser, unless
 * the board is raw, and go to the open page or, when no page wants them, pick a new page by its
 * letter. pump moves the page's output into out_, and onWritable sends that to the socket and
 * pumps again. Hanging up happens in stages, with finished_ set once the connection can be
 * dropped.
 */
#include "caller.h"

#include <fstream>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace dorv::demobbs {
namespace {

constexpr std::size_t outputLimit = 256 * 1024;  // beyond this, input waits
constexpr std::size_t pieceSize = 16 * 1024;
constexpr int maxSequenceLength = 32;            // a longer escape sequence is dropped
constexpr auto lingerTime = std::chrono::seconds(2);
constexpr auto stuckTime = std::chrono::seconds(30);  // a caller that takes no more output

// What the board offers and accepts. Binary mode both ways lets CP437 and bare CRs of
// art pass unchanged.
const telnet_telopt_t telnetOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

// The text comes from the caller's terminal, so control and high bytes are left out; the limit
// counts the characters kept.
std::string printableAscii(const char* text, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; text[i] != '\0' && out.size() < limit; ++i)
    if (text[i] >= 0x20 && text[i] < 0x7f) out += text[i];
  return out;
}

}  // namespace

Caller::Caller(int fd, int number, const BoardOptions& options)
    : fd_(fd), options_(options), lastActivity_(std::chrono::steady_clock::now()) {
  info_.number = number;
  if (!options_.raw) {
    // The parser keeps this as the argument for telnetEvent, so the object must stay at one
    // address while telnet_ lives.
    telnet_ = telnet_init(telnetOptions, &Caller::telnetEvent, 0, this);
    if (!telnet_) {
      finished_ = true;
      return;
    }
    // These requests reach out_ through TELNET_EV_SEND, so they go out ahead of the first page.
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
  }
  if (options_.askLogon) {
    page_ = openLogon(options_, info_, welcomeBanner(options_, info_));
    pump();
  } else if (const Page* first = findPage(options_.firstPage)) {
    openPage(*first);
  }
}

Caller::~Caller() {
  // The descriptor given to the constructor is owned here and closed with the object.
  if (telnet_) telnet_free(telnet_);
  ::close(fd_);
}

bool Caller::wantsRead() const {
  const bool programBacklog = page_ && page_->inputBacklog() >= outputLimit;
  // While closing, reading goes on whatever is queued, because the caller's own close is noticed
  // only by a read. Otherwise input waits when the output or the page's program has fallen behind.
  return !finished_ && (closing_ || (out_.size() < outputLimit && !programBacklog));
}

void Caller::onProgramWritable() {
  if (page_) page_->programWritable();
}

void Caller::telnetEvent(telnet_t*, telnet_event_t* event, void* self) {
  static_cast<Caller*>(self)->handleEvent(*event);
}

void Caller::handleEvent(const telnet_event_t& event) {
  switch (event.type) {
    case TELNET_EV_DATA:
      handleInput(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_SEND:
      out_.append(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_WILL:
      // The type can be asked for only after the caller has agreed to tell it.
      if (event.neg.telopt == TELNET_TELOPT_TTYPE) telnet_ttype_send(telnet_);
      break;
    case TELNET_EV_TTYPE:
      if (event.ttype.cmd == TELNET_TTYPE_IS && event.ttype.name) info_.terminalType = printableAscii(event.ttype.name, 40);
      break;
    case TELNET_EV_SUBNEGOTIATION:
      if (event.sub.telopt == TELNET_TELOPT_NAWS && event.sub.size == 4) {
        auto b = reinterpret_cast<const unsigned char*>(event.sub.buffer);
        // Each size is two bytes, high byte first: 0, 80, 0, 24 gives 80 columns and 24 rows.
        info_.columns = b[0] << 8 | b[1];
        info_.rows = b[2] << 8 | b[3];
      }
      break;
    default:  // warnings and errors of a garbled stream: the parser recovers by itself
      break;
  }
}

void Caller::handleInput(const char* data, std::size_t size) {
  if (!options_.inputRecord.empty()) {
    std::ofstream record(options_.inputRecord, std::ios::binary | std::ios::app);
    record.write(data, static_cast<std::streamsize>(size));
  }
  // A page with a program gets the piece whole, escape sequences included, and skips the key
  // handling below.
  if (page_ && page_->programFd() >= 0) {
    page_->input(data, size);
    pump();
    return;
  }
  // A key can hang up, and the rest of the same piece is then dropped.
  for (std::size_t i = 0; i < size && !closing_; ++i) handleKey(static_cast<uint8_t>(data[i]));
}

// Keys are single letters; the escape sequences of cursor and function keys are
// skipped so their letters do not open pages.
void Caller::handleKey(uint8_t key) {
  // Must come before the escape states, or such a page would miss the sequences.
  if (page_ && page_->wantsKeys() && page_->takesSequences()) {
    page_->key(key);
    pump();
    return;
  }
  switch (keyState_) {
    case KeyState::escape:
      keyState_ = (key == '[' || key == 'O') ? KeyState::sequence : KeyState::normal;
      sequenceLength_ = 0;
      return;
    case KeyState::sequence:
      // A byte from 0x40 to 0x7E ends the sequence. For ESC [ 5 ~ the 5 is skipped and ~ returns
      // to normal, so none of them counts as a key.
      if ((key >= 0x40 && key <= 0x7e) || ++sequenceLength_ > maxSequenceLength) keyState_ = KeyState::normal;
      return;
    case KeyState::normal:
      break;
  }
  if (key == 0x1b) {
    keyState_ = KeyState::escape;
    return;
  }
  if (page_ && page_->wantsKeys()) {
    page_->key(key);
    pump();
    return;
  }
  if (key < 0x20 || key >= 0x7f) return;
  if (const Page* page = findPage(static_cast<char>(key))) openPage(*page);
}

void Caller::openPage(const Page& page) {
  page_ = page.open(options_, info_);
  // Set before pump, which may finish a short page at once and then needs to know whether to hang
  // up.
  hangUpAfterPage_ = page.hangsUp;
  pump();
}

void Caller::pump() {
  while (page_ && out_.size() < outputMark) {
    std::string piece;
    bool more = page_->produce(piece, pieceSize);
    if (!piece.empty()) send(piece);
    // Without this the loop would spin, since a page waiting for a key gives nothing but is not
    // complete.
    if (more && piece.empty()) break;  // the page waits for keys
    if (!more) {
      page_.reset();
      if (hangUpAfterPage_) hangUp();
    }
  }
}

void Caller::send(const std::string& bytes) {
  if (telnet_) {
    // The parser doubles 0xFF bytes and hands the result back through TELNET_EV_SEND, which
    // appends it to out_.
    telnet_send(telnet_, bytes.data(), bytes.size());
  } else {
    out_ += bytes;
  }
}

void Caller::hangUp() {
  hangUpAfterPage_ = false;
  closing_ = true;
  closingSince_ = std::chrono::steady_clock::now();
  // With output still queued the shutdown is left to onWritable, so the goodbye is not cut off.
  if (out_.empty()) ::shutdown(fd_, SHUT_WR);
}

void Caller::onReadable() {
  char buffer[4096];
  ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
  // Zero means that the caller has closed its side.
  if (n == 0) {
    finished_ = true;
    return;
  }
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) finished_ = true;
    return;
  }
  if (closing_) return;  // the caller's last keys after goodbye are dropped
  lastActivity_ = std::chrono::steady_clock::now();
  if (telnet_) {
    telnet_recv(telnet_, buffer, static_cast<std::size_t>(n));
  } else {
    handleInput(buffer, static_cast<std::size_t>(n));
  }
  pump();
}

void Caller::onWritable() {
  if (out_.empty()) return;
  ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) finished_ = true;
    return;
  }
  // The socket may take only part of the output; the rest stays in front for the next call.
  out_.erase(0, static_cast<std::size_t>(n));
  lastActivity_ = std::chrono::steady_clock::now();
  pump();
  if (closing_ && out_.empty()) ::shutdown(fd_, SHUT_WR);
}

void Caller::onTick(std::chrono::steady_clock::time_point now) {
  if (closing_) {
    // Reading on after the goodbye lets it arrive whole; a caller that never
    // closes its side is let go after a moment.
    auto closed = now - closingSince_;
    // Both times run from hangUp: just over two seconds are enough once the output is gone, and
    // after thirty the caller is dropped even with output left.
    if ((out_.empty() && closed > lingerTime) || closed > stuckTime) finished_ = true;
    return;
  }
  // Sending counts as activity as well as receiving, and an idleSeconds of 0 turns the limit off.
  if (options_.idleSeconds > 0 && now - lastActivity_ > std::chrono::seconds(options_.idleSeconds)) {
    if (const Page* goodbye = findPage('G')) openPage(*goodbye);
    return;
  }
  if (wantsSoon()) pump();
}

}  // namespace dorv::demobbs
