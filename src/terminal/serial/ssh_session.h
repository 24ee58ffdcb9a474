// One SSH call of the built-in modem, over a TCP connection the modem has already made:
// the handshake, the host key checked against known_hosts, the user's authentication, a
// pseudo-terminal of type "ansi" at 80 x 24 and a shell. Afterwards the channel carries
// the call's bytes both ways, 8-bit clean. Setting up blocks (up to the time-out given),
// so the modem runs it on a thread of its own; the data calls never block.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ssh_session_struct;
struct ssh_channel_struct;

namespace dorv {

// ssh://user@host[:port]; the user may be left out (then the local user's name).
struct SshTarget {
  std::string user;
  std::string host;
  uint16_t port = 22;
};
std::optional<SshTarget> parseSshTarget(std::string_view text);

struct SshOptions {
  std::string knownHostsFile;  // empty: ~/.ssh/known_hosts
  std::string sshDirectory;    // where the user's keys are; empty: ~/.ssh
  bool acceptNewHostKey = false;  // an unknown host's key is added on first use
  std::string password;           // for password and keyboard-interactive; may be empty
  int timeoutSeconds = 30;
};

enum class SshSetup {
  connected,
  handshakeFailed,
  hostKeyUnknown,
  hostKeyChanged,
  authenticationFailed,
  channelFailed,
};

// The modem's result line for a setup that failed, e.g. "HOST KEY CHANGED".
std::string_view sshSetupText(SshSetup setup);

class SshSession {
 public:
  SshSession() = default;
  ~SshSession();
  SshSession(const SshSession&) = delete;
  SshSession& operator=(const SshSession&) = delete;

  // Takes over socketFd (a connected TCP socket) whatever the outcome: a setup that
  // fails closes it, and so does close() after a setup that succeeded.
  SshSetup open(int socketFd, const SshTarget& target, const SshOptions& options);

  // The descriptor to wait on for reading.
  int fd() const;
  // Bytes the far end sent, without blocking: how many were read; 0 when none wait;
  // -1 once the channel has ended (the remote shell exited, the connection dropped).
  ssize_t receive(uint8_t* buffer, size_t capacity);
  // Sends what the channel takes now; returns how many, or -1 when the channel ended.
  ssize_t send(const uint8_t* bytes, size_t n);
  // Writes out what libssh still holds, waiting at most timeoutMillis.
  void flush(int timeoutMillis);
  // Takes in what the connection has brought (data, window adjustments) and writes out
  // what the socket takes now, without blocking.
  void pump();
  // Writes out what the socket takes now; true when encrypted data still waits for it.
  bool writePending();
  // Data (or the channel's end) waits in libssh for receive(); takes in what the
  // socket has brought first, when nothing waits yet.
  bool dataWaiting();
  void sendBreak();
  // Ends the channel and the session and closes the socket.
  void close();
  bool open() const { return channel_ != nullptr; }

 private:
  bool authenticate(const SshOptions& options);
  void closeSocket();

  ssh_session_struct* session_ = nullptr;
  ssh_channel_struct* channel_ = nullptr;
  // libssh leaves a socket it was handed open when its session ends, yet closes it
  // itself on some failures without saying so. A second descriptor for the same socket
  // tells whether socket_ still names it when the session is done.
  int socket_ = -1;
  int sameSocket_ = -1;
};

}  // namespace dorv
