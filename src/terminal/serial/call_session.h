// What carries a built-in modem call's data over its socket: the Telnet protocol, or
// nothing at all for a board that speaks none. Bytes from the network come apart into
// the data for the terminal and the replies the protocol owes; data to send is framed
// for the network and waits in outgoing() until the socket takes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dorv {

class CallSession {
 public:
  virtual ~CallSession() = default;
  // Network bytes in; the data they carry is appended to data.
  virtual void receive(const uint8_t* bytes, size_t n, std::vector<uint8_t>& data) = 0;
  // Terminal bytes out.
  virtual void send(const uint8_t* bytes, size_t n) = 0;
  // A break signal, where the protocol has one.
  virtual void sendBreak() = 0;
  // Asks the far end for an unchanged 8-bit stream both ways where the protocol has
  // another.
  virtual void requestBinary() = 0;
  // Bytes waiting to go to the network.
  virtual std::string& outgoing() = 0;
};

// A raw TCP call: the bytes pass unchanged both ways, 255 and CR NUL included. A break
// has no form on such a line and sends nothing.
class RawSession final : public CallSession {
 public:
  void receive(const uint8_t* bytes, size_t n, std::vector<uint8_t>& data) override {
    data.insert(data.end(), bytes, bytes + n);
  }
  void send(const uint8_t* bytes, size_t n) override { outgoing_.append(reinterpret_cast<const char*>(bytes), n); }
  void sendBreak() override {}
  void requestBinary() override {}
  std::string& outgoing() override { return outgoing_; }

 private:
  std::string outgoing_;
};

}  // namespace dorv
