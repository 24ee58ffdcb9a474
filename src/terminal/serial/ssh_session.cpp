/*
 * Carries one SSH call over a socket that is already connected, using libssh. Setup runs in a
 * fixed order, each step needing the one before: socket and options, handshake, host key check,
 * authentication, then a channel with a terminal and a shell. A step that fails undoes the whole
 * session before its result is returned. Setup blocks; once it succeeds the session turns
 * non-blocking, and bytes then pass through the channel, whose pointer tells the data calls
 * whether a call is up.
 */
#include "terminal/serial/ssh_session.h"

#include <fcntl.h>
#include <libssh/libssh.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace dorv {

namespace {

// ~/.ssh/known_hosts, home being $HOME or else the user's entry in the password file.
std::string userKnownHosts() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd* entry = ::getpwuid(::getuid());
    home = entry ? entry->pw_dir : nullptr;
  }
  // Empty when neither source gives a home; open() then sets no known_hosts path and leaves libssh
  // its default.
  return home ? std::string(home) + "/.ssh/known_hosts" : std::string();
}

// Device and inode together identify an open file or socket. A descriptor that is already closed
// makes fstat fail, so the answer is false.
bool sameFile(int a, int b) {
  struct stat first {}, second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

std::optional<SshTarget> parseSshTarget(std::string_view text) {
  constexpr std::string_view scheme = "ssh://";
  // A bare scheme is refused here, which also keeps the index below within the text.
  if (text.size() <= scheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return std::nullopt;
  text.remove_prefix(scheme.size());
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  SshTarget target;
  // The last @ divides, so a user name may itself contain one: "a@b@host" gives user "a@b".
  const std::size_t at = text.rfind('@');
  if (at != std::string_view::npos) {
    target.user = std::string(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  std::string_view host = text;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {  // [v6 address]:port
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
    }
  } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty() || host.find_first_of(" \t/@") != std::string_view::npos) return std::nullopt;
  if (target.user.find_first_of(" \t/:") != std::string::npos) return std::nullopt;
  target.host = std::string(host);
  // "host:" with nothing after the colon keeps the default port.
  if (!port.empty()) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The end check refuses trailing characters as in "22x"; 0 and 65536 fall outside the range.
    if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) return std::nullopt;
    target.port = static_cast<uint16_t>(value);
  }
  return target;
}

std::string_view sshSetupText(SshSetup setup) {
  switch (setup) {
    case SshSetup::connected: return "CONNECT";
    case SshSetup::handshakeFailed: return "NO CARRIER";
    case SshSetup::hostKeyUnknown: return "HOST KEY UNKNOWN";
    case SshSetup::hostKeyChanged: return "HOST KEY CHANGED";
    case SshSetup::authenticationFailed: return "LOGIN REFUSED";
    case SshSetup::channelFailed: return "NO CARRIER";
  }
  return "NO CARRIER";
}

SshSession::~SshSession() { close(); }

// Goes from the inside out: the channel belongs to the session, and the socket can be judged only
// once libssh is done with it. Cleared pointers make a second call harmless, as when the
// destructor follows a failed open().
void SshSession::close() {
  if (channel_) {
    ssh_channel_close(channel_);
    ssh_channel_free(channel_);
    channel_ = nullptr;
  }
  if (session_) {
    ssh_disconnect(session_);
    ssh_free(session_);
    session_ = nullptr;
  }
  closeSocket();
}

void SshSession::closeSocket() {
  // If libssh closed the socket, its number may by now name something another thread opened, which
  // must stay open. The duplicate keeps the socket's inode in existence, so the comparison cannot
  // match a newcomer.
  if (socket_ >= 0 && sameFile(socket_, sameSocket_)) ::close(socket_);
  if (sameSocket_ >= 0) ::close(sameSocket_);
  socket_ = -1;
  sameSocket_ = -1;
}

bool SshSession::authenticate(const SshOptions& options) {
  // Asking for "none" first also tells which methods the server offers.
  int rc = ssh_userauth_none(session_, nullptr);
  if (rc == SSH_AUTH_SUCCESS) return true;
  const int methods = ssh_userauth_list(session_, nullptr);
  if (methods & SSH_AUTH_METHOD_PUBLICKEY) {
    if (ssh_userauth_publickey_auto(session_, nullptr, nullptr) == SSH_AUTH_SUCCESS) return true;
  }
  // Keys need no password; the remaining methods do.
  if (options.password.empty()) return false;
  if (methods & SSH_AUTH_METHOD_INTERACTIVE) {
    rc = ssh_userauth_kbdint(session_, nullptr, nullptr);
    // A server may ask in several rounds; the limit of 8 ends an exchange that would go on asking.
    for (int rounds = 0; rc == SSH_AUTH_INFO && rounds < 8; ++rounds) {
      const int prompts = ssh_userauth_kbdint_getnprompts(session_);
      for (int i = 0; i < prompts; ++i) {
        char echo = 0;
        ssh_userauth_kbdint_getprompt(session_, static_cast<unsigned>(i), &echo);
        // Only a hidden prompt is a password; an echoed one asks for something else.
        ssh_userauth_kbdint_setanswer(session_, static_cast<unsigned>(i), echo ? "" : options.password.c_str());
      }
      rc = ssh_userauth_kbdint(session_, nullptr, nullptr);
    }
    if (rc == SSH_AUTH_SUCCESS) return true;
  }
  if (methods & SSH_AUTH_METHOD_PASSWORD) {
    if (ssh_userauth_password(session_, nullptr, options.password.c_str()) == SSH_AUTH_SUCCESS) return true;
  }
  return false;
}

SshSetup SshSession::open(int socketFd, const SshTarget& target, const SshOptions& options) {
  close();
  sameSocket_ = ::fcntl(socketFd, F_DUPFD_CLOEXEC, 0);
  // socket_ is not set yet, so close() would miss the descriptor; it is closed directly.
  if (sameSocket_ < 0) {
    ::close(socketFd);
    return SshSetup::handshakeFailed;
  }
  socket_ = socketFd;
  session_ = ssh_new();
  if (!session_) {
    close();
    return SshSetup::handshakeFailed;
  }
  socket_t fd = socketFd;
  ssh_options_set(session_, SSH_OPTIONS_FD, &fd);
  ssh_options_set(session_, SSH_OPTIONS_HOST, target.host.c_str());
  // libssh reads an unsigned int through this pointer, so the 16-bit port is widened first.
  const unsigned int port = target.port;
  ssh_options_set(session_, SSH_OPTIONS_PORT, &port);
  if (!target.user.empty()) ssh_options_set(session_, SSH_OPTIONS_USER, target.user.c_str());
  const long timeout = options.timeoutSeconds;
  ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &timeout);
  if (!options.sshDirectory.empty()) ssh_options_set(session_, SSH_OPTIONS_SSH_DIR, options.sshDirectory.c_str());
  // The user's own known_hosts, wherever the keys are taken from.
  const std::string knownHosts = options.knownHostsFile.empty() ? userKnownHosts() : options.knownHostsFile;
  if (!knownHosts.empty()) ssh_options_set(session_, SSH_OPTIONS_KNOWNHOSTS, knownHosts.c_str());
  const int noConfig = 0;  // ~/.ssh/config could point the call elsewhere
  // Must come before ssh_connect, which otherwise reads the configuration files itself.
  ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &noConfig);

  if (ssh_connect(session_) != SSH_OK) {
    close();
    return SshSetup::handshakeFailed;
  }
  // Stands before authentication, so that no password goes to a host whose key was not accepted.
  switch (ssh_session_is_known_server(session_)) {
    case SSH_KNOWN_HOSTS_OK:
      break;
    case SSH_KNOWN_HOSTS_UNKNOWN:
    case SSH_KNOWN_HOSTS_NOT_FOUND:
      // Accepting a new key also requires that it could be recorded; otherwise the call ends.
      if (!options.acceptNewHostKey || ssh_session_update_known_hosts(session_) != SSH_OK) {
        close();
        return SshSetup::hostKeyUnknown;
      }
      break;
    // acceptNewHostKey has no say here: a changed key, a known host offering another key type and
    // a failed check all end the call.
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
    case SSH_KNOWN_HOSTS_ERROR:
    default:
      close();
      return SshSetup::hostKeyChanged;
  }
  if (!authenticate(options)) {
    close();
    return SshSetup::authenticationFailed;
  }
  channel_ = ssh_channel_new(session_);
  if (!channel_ || ssh_channel_open_session(channel_) != SSH_OK ||
      ssh_channel_request_pty_size(channel_, "ansi", 80, 24) != SSH_OK || ssh_channel_request_shell(channel_) != SSH_OK) {
    close();
    return SshSetup::channelFailed;
  }
  // Only now, because the setup calls above rely on blocking until the server has answered.
  ssh_set_blocking(session_, 0);
  return SshSetup::connected;
}

int SshSession::fd() const { return session_ ? ssh_get_fd(session_) : -1; }

ssize_t SshSession::receive(uint8_t* buffer, size_t capacity) {
  if (!channel_) return -1;
  const int n = ssh_channel_read_nonblocking(channel_, buffer, static_cast<uint32_t>(capacity), 0);
  // Data comes before the end checks, so bytes that arrived ahead of the channel's end are still
  // delivered.
  if (n > 0) return n;
  if (n == SSH_ERROR || ssh_channel_is_eof(channel_) || !ssh_channel_is_open(channel_)) return -1;
  return 0;
}

ssize_t SshSession::send(const uint8_t* bytes, size_t n) {
  if (!channel_ || !ssh_channel_is_open(channel_)) return -1;
  if (n == 0) return 0;
  const uint32_t window = ssh_channel_window_size(channel_);
  if (window == 0) {
    ssh_channel_poll(channel_, 0);  // lets window adjustments in
    return 0;
  }
  // Limited to the window the far end has granted: with 5000 bytes and a window of 2048, at most
  // 2048 go out and the caller keeps the rest.
  const int written = ssh_channel_write(channel_, bytes, static_cast<uint32_t>(std::min<size_t>(n, window)));
  if (written == SSH_ERROR) return -1;
  return written;
}

void SshSession::flush(int timeoutMillis) {
  if (session_) ssh_blocking_flush(session_, timeoutMillis);
}

void SshSession::pump() {
  if (channel_) ssh_channel_poll(channel_, 0);
}

bool SshSession::writePending() {
  // libssh's poll flags keep asking to write once a session is up, whether or not it
  // holds anything, so that a wait on them would never sleep: a flush that may not
  // wait tells instead.
  return session_ && ssh_blocking_flush(session_, 0) == SSH_AGAIN;
}

bool SshSession::dataWaiting() {
  // Non-zero includes libssh's negative results for an error or end of file, so the caller goes on
  // to receive() and learns of the end there.
  return channel_ && ssh_channel_poll(channel_, 0) != 0;
}

void SshSession::sendBreak() {
  // The break length is given in milliseconds.
  if (channel_) ssh_channel_request_send_break(channel_, 250);
}

}  // namespace dorv
