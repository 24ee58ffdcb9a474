// One Telnet connection's protocol, without the socket: bytes from the network come
// apart into data and commands; data to send is escaped. Agrees to the server's ECHO,
// SGA and BINARY (SGA and BINARY both ways), answers TTYPE with "ANSI" and NAWS with
// 80 x 24, and refuses every other option.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/serial/call_session.h"

struct telnet_t;
union telnet_event_t;

namespace dorv {

class TelnetSession final : public CallSession {
 public:
  TelnetSession();
  ~TelnetSession() override;
  TelnetSession(const TelnetSession&) = delete;
  TelnetSession& operator=(const TelnetSession&) = delete;

  // Network bytes in; the data they carry is appended to data. Replies the protocol
  // needs are added to outgoing().
  void receive(const uint8_t* bytes, size_t n, std::vector<uint8_t>& data) override;
  // Terminal bytes out: IAC doubled, CR followed by NUL outside binary mode.
  void send(const uint8_t* bytes, size_t n) override;
  // The Telnet break command.
  void sendBreak() override;
  // Asks the far end for binary mode in each direction where it is not in force.
  void requestBinary() override;

  // Bytes waiting to go to the network.
  std::string& outgoing() override { return outgoing_; }

  bool binaryReceive() const { return binaryIn_; }
  bool binarySend() const { return binaryOut_; }

 private:
  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void handle(telnet_event_t& event);
  // Follows the command framing ahead of the protocol library, so that what reaches it
  // is well-behaved: a subnegotiation is cut to maxSubnegotiation bytes (an overlong
  // one would otherwise spill into the data) and one for compression, never agreed,
  // is renamed so that it cannot switch decompression on.
  void frame(const uint8_t* bytes, size_t n);

  static constexpr size_t maxSubnegotiation = 1024;
  enum class Frame : uint8_t { data, command, option, subOption, sub, subCommand };

  telnet_t* telnet_ = nullptr;
  std::string outgoing_;
  std::vector<uint8_t>* data_ = nullptr;
  std::vector<char> escaped_;
  std::vector<uint8_t> framed_;
  Frame frame_ = Frame::data;
  size_t subLength_ = 0;
  bool binaryIn_ = false;
  bool binaryOut_ = false;
  bool afterCr_ = false;  // the last data byte received was CR
};

}  // namespace dorv
