/*
 * Turns the byte stream of a Telnet connection into terminal data and back, with libtelnet as the
 * parser. Received bytes pass through a framing filter into the library, which calls back into the
 * event handler while it parses; the handler appends data to the caller's vector. Whatever must go
 * to the far end, negotiation replies included, gathers in outgoing_ and is not written to a
 * socket here, so receiving can leave output to flush too. The two binary flags, set by the far
 * end's answers, decide how CR is treated in each direction.
 */
#include "terminal/serial/telnet_session.h"

#include <libtelnet.h>

#include <cstring>

namespace dorv {

namespace {

// Each row gives the option, whether this side agrees to perform it, and whether the far end may.
// For ECHO this side refuses, but the far end may echo. The -1 row ends the table.
const telnet_telopt_t options[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

constexpr char terminalType[] = "ANSI";
// Width then height, each as two bytes with the high one first: 0, 80 is 80 columns and 0, 24 is
// 24 rows.
constexpr unsigned char windowSize[] = {0, 80, 0, 24};

}  // namespace

// The library hands this pointer back with every event, so the object must stay at the same
// address while telnet_ lives.
TelnetSession::TelnetSession() { telnet_ = telnet_init(options, &TelnetSession::onEvent, 0, this); }

TelnetSession::~TelnetSession() {
  if (telnet_) telnet_free(telnet_);
}

void TelnetSession::onEvent(telnet_t*, telnet_event_t* event, void* self) {
  static_cast<TelnetSession*>(self)->handle(*event);
}

void TelnetSession::handle(telnet_event_t& event) {
  switch (event.type) {
    case TELNET_EV_DATA: {
      if (!data_ || event.data.size == 0) break;
      const auto* p = reinterpret_cast<const uint8_t*>(event.data.buffer);
      size_t n = event.data.size;
      if (binaryIn_) {
        data_->insert(data_->end(), p, p + n);
        if (n > 0) afterCr_ = false;
        break;
      }
      // CR NUL is CR; everything between CRs goes in whole.
      size_t i = 0;
      // The CR that ended the previous data event was already delivered, so a NUL opening this one
      // is its padding and is dropped.
      if (afterCr_ && n > 0 && p[0] == 0) i = 1;
      afterCr_ = false;
      while (i < n) {
        const void* cr = std::memchr(p + i, '\r', n - i);
        // The end lies one past the CR, so the CR goes out with its run. For "a", CR, NUL, "b" the
        // first pass inserts two bytes, the NUL is skipped, and the second pass inserts "b".
        size_t end = cr ? static_cast<size_t>(static_cast<const uint8_t*>(cr) - p) + 1 : n;
        data_->insert(data_->end(), p + i, p + end);
        i = end;
        if (!cr) break;
        if (i == n) {
          afterCr_ = true;
        } else if (p[i] == 0) {
          ++i;
        }
      }
      break;
    }
    case TELNET_EV_SEND:
      outgoing_.append(event.data.buffer, event.data.size);
      break;
    case TELNET_EV_WILL:
      if (event.neg.telopt == TELNET_TELOPT_BINARY) binaryIn_ = true;
      break;
    case TELNET_EV_WONT:
      if (event.neg.telopt == TELNET_TELOPT_BINARY) binaryIn_ = false;
      break;
    case TELNET_EV_DO:
      if (event.neg.telopt == TELNET_TELOPT_BINARY) binaryOut_ = true;
      if (event.neg.telopt == TELNET_TELOPT_NAWS) {
        telnet_subnegotiation(telnet_, TELNET_TELOPT_NAWS, reinterpret_cast<const char*>(windowSize),
                              sizeof windowSize);
      }
      break;
    case TELNET_EV_DONT:
      if (event.neg.telopt == TELNET_TELOPT_BINARY) binaryOut_ = false;
      break;
    case TELNET_EV_TTYPE:
      if (event.ttype.cmd == TELNET_TTYPE_SEND) telnet_ttype_is(telnet_, terminalType);
      break;
    default:
      // Warnings and errors from a malformed sequence: the parser has dropped it and
      // goes on with the data after it.
      break;
  }
}

// The state in frame_ outlives the call, so a sequence cut between two reads is picked up where it
// stopped.
void TelnetSession::frame(const uint8_t* bytes, size_t n) {
  constexpr uint8_t iac = TELNET_IAC, sb = TELNET_SB, se = TELNET_SE;
  auto negotiation = [](uint8_t b) { return b >= TELNET_WILL && b <= TELNET_DONT; };
  auto afterCommand = [&](uint8_t b) {
    return b == sb ? Frame::subOption : negotiation(b) ? Frame::option : Frame::data;
  };
  framed_.clear();
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = bytes[i];
    switch (frame_) {
      case Frame::data: {
        const void* at = std::memchr(bytes + i, iac, n - i);
        size_t end = at ? static_cast<size_t>(static_cast<const uint8_t*>(at) - bytes) : n;
        framed_.insert(framed_.end(), bytes + i, bytes + end);
        if (at) {
          framed_.push_back(iac);
          frame_ = Frame::command;
        }
        // The loop's own increment then steps over the IAC, which has already been copied.
        i = end;
        break;
      }
      case Frame::command:
        framed_.push_back(b);
        frame_ = b == iac ? Frame::data : afterCommand(b);
        break;
      case Frame::option:
        framed_.push_back(b);
        frame_ = Frame::data;
        break;
      case Frame::subOption:
        subLength_ = 0;
        // Compression is never agreed; the library would start it on this alone, so it
        // sees the old compression option instead, which it leaves alone.
        framed_.push_back(b == TELNET_TELOPT_COMPRESS2 ? uint8_t{TELNET_TELOPT_COMPRESS2 - 1} : b);
        frame_ = Frame::sub;
        break;
      case Frame::sub:
        if (b == iac) {
          // Bytes past the limit are dropped but still scanned, so the end of an overlong
          // subnegotiation is found.
          frame_ = Frame::subCommand;  // held until the byte after it tells what it is
        } else if (subLength_++ < maxSubnegotiation) {
          framed_.push_back(b);
        }
        break;
      case Frame::subCommand:
        if (b == iac) {
          if (subLength_++ < maxSubnegotiation) {
            framed_.push_back(iac);
            framed_.push_back(iac);
          }
          frame_ = Frame::sub;
        } else {
          // A command inside a subnegotiation ends it. The library is given the end
          // itself: its own recovery from this is not the same when reads are cut
          // differently, and lets bytes of the command through as data.
          if (b != se) {
            // For example, IAC SB 24 1 IAC WILL 1 reaches the library as IAC SB 24 1 IAC SE IAC
            // WILL 1.
            framed_.push_back(iac);
            framed_.push_back(se);
          }
          framed_.push_back(iac);
          framed_.push_back(b);
          frame_ = b == se ? Frame::data : afterCommand(b);
        }
        break;
    }
  }
}

void TelnetSession::receive(const uint8_t* bytes, size_t n, std::vector<uint8_t>& data) {
  if (n == 0) return;
  frame(bytes, n);
  // A read holding only an IAC inside a subnegotiation yields nothing yet.
  if (framed_.empty()) return;
  data_ = &data;
  telnet_recv(telnet_, reinterpret_cast<const char*>(framed_.data()), framed_.size());
  data_ = nullptr;
}

void TelnetSession::send(const uint8_t* bytes, size_t n) {
  if (n == 0) return;
  if (binaryOut_) {
    telnet_send(telnet_, reinterpret_cast<const char*>(bytes), n);
    return;
  }
  escaped_.clear();
  for (size_t i = 0; i < n; ++i) {
    escaped_.push_back(static_cast<char>(bytes[i]));
    // Outside binary mode a CR travels as CR NUL, so "A" and CR leave as three bytes.
    if (bytes[i] == '\r') escaped_.push_back('\0');
  }
  telnet_send(telnet_, escaped_.data(), escaped_.size());
}

void TelnetSession::sendBreak() { telnet_iac(telnet_, TELNET_BREAK); }

void TelnetSession::requestBinary() {
  // DO asks the far end to send binary and WILL offers to do so from here. The flags change only
  // when its answer is received, so until then sending still pads CR.
  if (!binaryIn_) telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  if (!binaryOut_) telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
}

}  // namespace dorv
