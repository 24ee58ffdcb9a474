// The built-in modem: a Hayes-style modem whose calls go over the Internet by Telnet,
// by SSH when the number is ssh://user@host[:port], or as plain TCP with no protocol
// at all when it is raw://host[:port].
// It answers the port as a modem on a serial line would: commands and result codes
// in command mode, "CONNECT n" and carrier when the far end answers, data through
// Telnet (or the SSH channel, 8-bit clean) while on line, "+++" with guard times back
// to command mode, "NO CARRIER" when the far end closes. Name resolution and the SSH
// handshake run on threads of their own and the connection is made without blocking,
// so none of them holds up the main loop.
#pragma once

#include <sys/socket.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/ports_file.h"
#include "terminal/serial/line.h"
#include "terminal/serial/at_command_parser.h"
#include "terminal/serial/ssh_session.h"
#include "terminal/serial/telnet_session.h"

namespace dorv {

struct SocketAddress {
  sockaddr_storage address{};
  socklen_t length = 0;
};

// Resolves host for port; an empty list when the name does not resolve. May block:
// the modem calls it on a thread of its own.
using Resolver = std::function<std::vector<SocketAddress>(const std::string& host, uint16_t port)>;
std::vector<SocketAddress> resolveByName(const std::string& host, uint16_t port);

// Where a dial string leads: host and port, or nothing when it names no host. An
// ssh:// number leads to an SSH call, a raw:// one to a call without Telnet.
struct DialTarget {
  std::string host;
  uint16_t port = 23;
  std::optional<SshTarget> ssh;
  bool raw = false;
};
// The number as typed is looked up in the phonebook (blanks, "-", "(" and ")"
// ignored); otherwise it is host or host:port ([v6 address]:port too), with or without
// "telnet://" before it, or the same after "raw://". A string of digits that is not in
// the phonebook names no host.
std::optional<DialTarget> dialTarget(std::string_view typed, const PortsConfig& ports);

class TelnetModem final : public Line, private ModemActions {
 public:
  TelnetModem(Clock& clock, const PortsConfig& ports, Resolver resolver = resolveByName);
  ~TelnetModem() override;

  bool open(uint16_t speed, uint8_t lineControl, std::string& reason) override;
  void close() override {}
  size_t receive(uint8_t* buffer, size_t capacity, int timeoutMillis) override;
  void interruptReceive() override;
  SendResult send(uint8_t byte, int64_t deadlineMillis) override;
  bool carrier() override;
  void setBreak(bool on) override;
  bool readState(LineState& state) override;
  // On line, a run of bytes goes out as one Telnet write (no escape sequence is looked
  // for inside it); otherwise byte by byte as typed.
  SendResult sendBlock(const uint8_t* bytes, size_t n, int64_t deadlineMillis) override;
  // On line, one Telnet write in which "+++" counts as if typed byte by byte.
  SendResult sendTyped(const uint8_t* bytes, size_t n, int64_t deadlineMillis) override;
  // On line, asks the far end for binary mode both ways where it is not in force.
  void requestBinary() override;
  // Kept for the next SSH call only, for its password or keyboard-interactive login.
  void setCallPassword(std::string_view password) override;

 private:
  enum class Mode { command, dialing, online };
  struct ResolveJob;
  struct SshJob;

  // ModemActions; called with the lock held.
  void dial(std::string_view target) override;
  void hangUp() override;
  bool goOnline() override;
  bool callUp() const override { return socket_ >= 0 && mode_ != Mode::dialing; }
  // A call is carrying data, over Telnet or SSH.
  bool carrying() const { return session_ || ssh_; }
  // What waits to go to the far end: the Telnet session's output, or the bytes the SSH
  // channel has not taken yet.
  std::string& outgoing() { return ssh_ ? sshOut_ : session_->outgoing(); }

  // The escape sequence's count for one byte sent on line at now.
  void countEscape(uint8_t byte, int64_t now);
  void toTerminal(std::string_view bytes);
  void result(ModemResult code);
  void endDial(ModemResult code);
  void dropCall();
  void startConnect();
  void connectFinished();
  void startSshSetup();
  void sshSetupFinished();
  void readNetwork();
  void readSsh();
  void flushNetwork();
  // Hands the bytes to the Telnet session and waits, up to the deadline, while more than
  // the backlog the network allows is still unsent.
  SendResult sendOnline(const uint8_t* bytes, size_t n, int64_t deadlineMillis, std::unique_lock<std::mutex>& lock);
  // Escape sequence and dial time-outs; returns the milliseconds to the next one.
  int64_t runTimers(int64_t now);
  size_t deliver(uint8_t* buffer, size_t capacity, int64_t now, int64_t& waitMillis);
  void wake();

  Clock& clock_;
  PortsConfig ports_;
  Resolver resolver_;

  mutable std::mutex mutex_;
  // Whether the call was up when the modem's state was last looked at under mutex_.
  // The main loop polls the carrier every few hundred bytes; while the receiver holds
  // the lock to decode a flood, the poll answers from here instead of waiting.
  std::atomic<bool> carrierSeen_{false};
  void publishCarrier() { carrierSeen_.store(callUp(), std::memory_order_relaxed); }
  // Publishes the call's state on leaving a locked call that may have changed it; it is
  // declared after the lock, so it runs while the lock is still held.
  struct CarrierPublisher {
    TelnetModem& modem;
    ~CarrierPublisher() { modem.publishCarrier(); }
  };
  std::condition_variable drained_;
  AtCommandParser commands_;
  Mode mode_ = Mode::command;
  uint16_t speed_ = 9600;
  uint8_t lineControl_ = 0x03;
  int wake_ = -1;
  std::atomic<bool> interrupted_{false};

  int socket_ = -1;
  bool connecting_ = false;
  std::unique_ptr<CallSession> session_;
  // An SSH call: the session owns the socket, whose number socket_ keeps for polling.
  std::unique_ptr<SshSession> ssh_;
  std::string sshOut_;
  std::vector<uint8_t> terminalOut_;  // due to the terminal, from terminalRead_ on
  size_t terminalRead_ = 0;
  std::vector<uint8_t> received_;
  std::array<uint8_t, 65536> netBuffer_{};

  // Dialling.
  std::shared_ptr<ResolveJob> job_;
  std::optional<SshTarget> sshTarget_;  // the call being dialled is an SSH call
  bool rawTarget_ = false;              // the call being dialled carries no Telnet
  std::shared_ptr<SshJob> sshJob_;
  std::string callPassword_;
  std::vector<SocketAddress> candidates_;
  size_t nextCandidate_ = 0;
  bool refused_ = false;
  int64_t dialDeadline_ = 0;

  // The escape sequence.
  int64_t lastSent_ = 0;
  int64_t lastPlus_ = 0;
  int plusCount_ = 0;

  // When the far end last took sent data while some waited for it; -1 when none waits.
  int64_t sendProgress_ = -1;

  // Pacing, in microseconds of the clock.
  int64_t paceNext_ = 0;
};

}  // namespace dorv
