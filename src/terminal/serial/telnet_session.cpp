#include "terminal/serial/telnet_session.h"

#include <libtelnet.h>

#include <cstring>

namespace dorv {

namespace {

const telnet_telopt_t options[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

constexpr char terminalType[] = "ANSI";
constexpr unsigned char windowSize[] = {0, 80, 0, 24};

}  // namespace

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
      if (afterCr_ && n > 0 && p[0] == 0) i = 1;
      afterCr_ = false;
      while (i < n) {
        const void* cr = std::memchr(p + i, '\r', n - i);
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

void TelnetSession::receive(const uint8_t* bytes, size_t n, std::vector<uint8_t>& data) {
  if (n == 0) return;
  data_ = &data;
  telnet_recv(telnet_, reinterpret_cast<const char*>(bytes), n);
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
    if (bytes[i] == '\r') escaped_.push_back('\0');
  }
  telnet_send(telnet_, escaped_.data(), escaped_.size());
}

void TelnetSession::sendBreak() { telnet_iac(telnet_, TELNET_BREAK); }

}  // namespace dorv
