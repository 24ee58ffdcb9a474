// An SSH far end that writes its stream straight into the channel, in large pieces, for
// one connection on 127.0.0.1: a server thread built on libssh with a host key made for
// it, taking any authentication, granting the pseudo-terminal and shell a caller asks
// for. The session says READY, waits for one byte, sends the stream and then keeps the
// channel open until the caller leaves or the server is destroyed. Unlike a real sshd's
// session it has no pseudo-terminal between the stream and the channel, whose line
// discipline hands the sshd at most 4095 bytes a read; so it shows what the reader of
// the channel can take.
#pragma once

#include <arpa/inet.h>
#include <libssh/libssh.h>
#include <libssh/server.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace dorv::bench {

class StreamSshServer {
 public:
  explicit StreamSshServer(std::string stream) : stream_(std::move(stream)) {
    bind_ = ssh_bind_new();
    if (!bind_ || ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &hostKey_) != SSH_OK) return;
    ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_BINDADDR, "127.0.0.1");
    const unsigned int anyPort = 0;
    ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_BINDPORT, &anyPort);
    if (ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_IMPORT_KEY, hostKey_) != SSH_OK) {
      ssh_key_free(hostKey_);
      hostKey_ = nullptr;
      return;
    }
    const int noConfig = 0;
    ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_PROCESS_CONFIG, &noConfig);
    if (ssh_bind_listen(bind_) != SSH_OK) return;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(ssh_bind_get_fd(bind_), reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~StreamSshServer() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    if (bind_) ssh_bind_free(bind_);  // and the host key it took in
    else if (hostKey_) ssh_key_free(hostKey_);
  }
  StreamSshServer(const StreamSshServer&) = delete;
  StreamSshServer& operator=(const StreamSshServer&) = delete;

  bool ready() const { return port_ != 0; }
  uint16_t port() const { return port_; }
  std::string knownHostsLine() const {
    char* base64 = nullptr;
    if (!hostKey_ || ssh_pki_export_pubkey_base64(hostKey_, &base64) != SSH_OK) return "";
    std::string line = "[127.0.0.1]:" + std::to_string(port_) + " " + ssh_key_type_to_char(ssh_key_type(hostKey_)) +
                       " " + base64 + "\n";
    ssh_string_free_char(base64);
    return line;
  }
  // The CPU seconds the server thread has used so far (while it serves its caller).
  double cpuSeconds() {
    clockid_t clock{};
    timespec used{};
    if (!thread_.joinable() || ::pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 ||
        ::clock_gettime(clock, &used) != 0)
      return 0;
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
  }

 private:

  void serve() {
    // Accepts in steps, so that a server nobody called can still be destroyed.
    for (;;) {
      if (stop_.load()) return;
      pollfd fd{ssh_bind_get_fd(bind_), POLLIN, 0};
      if (::poll(&fd, 1, 100) > 0) break;
    }
    ssh_session session = ssh_new();
    if (!session) return;
    if (ssh_bind_accept(bind_, session) == SSH_OK && ssh_handle_key_exchange(session) == SSH_OK) {
      if (ssh_channel channel = openShell(session)) {
        stream(channel);
        ssh_channel_close(channel);
        ssh_channel_free(channel);
      }
    }
    ssh_disconnect(session);
    ssh_free(session);
  }

  // Grants what the caller asks for until it has a shell: the channel, or null.
  static ssh_channel openShell(ssh_session session) {
    ssh_channel channel = nullptr;
    for (bool shell = false; !shell;) {
      ssh_message message = ssh_message_get(session);
      if (!message) break;
      const int type = ssh_message_type(message);
      const int subtype = ssh_message_subtype(message);
      if (type == SSH_REQUEST_AUTH) {
        ssh_message_auth_reply_success(message, 0);
      } else if (type == SSH_REQUEST_CHANNEL_OPEN && subtype == SSH_CHANNEL_SESSION && !channel) {
        channel = ssh_message_channel_request_open_reply_accept(message);
      } else if (type == SSH_REQUEST_CHANNEL && channel &&
                 (subtype == SSH_CHANNEL_REQUEST_PTY || subtype == SSH_CHANNEL_REQUEST_SHELL)) {
        ssh_message_channel_request_reply_success(message);
        shell = subtype == SSH_CHANNEL_REQUEST_SHELL;
      } else {
        ssh_message_reply_default(message);
      }
      ssh_message_free(message);
      if (shell) return channel;
    }
    if (channel) ssh_channel_free(channel);
    return nullptr;
  }

  void stream(ssh_channel channel) {
    constexpr char ready[] = "READY\r\n";
    if (ssh_channel_write(channel, ready, sizeof ready - 1) == SSH_ERROR) return;
    char key = 0;
    while (!stop_.load()) {
      const int n = ssh_channel_read_timeout(channel, &key, 1, 0, 100);
      if (n < 0 || ssh_channel_is_eof(channel)) return;
      if (n > 0) break;
    }
    constexpr size_t piece = 1 << 16;
    for (size_t done = 0; done < stream_.size() && !stop_.load();) {
      const size_t n = std::min(piece, stream_.size() - done);
      const int written = ssh_channel_write(channel, stream_.data() + done, static_cast<uint32_t>(n));
      if (written == SSH_ERROR) return;
      done += static_cast<size_t>(written);
    }
    // The caller's keys and window adjustments are read until it leaves.
    char ignored[256];
    while (!stop_.load()) {
      const int n = ssh_channel_read_timeout(channel, ignored, sizeof ignored, 0, 100);
      if (n < 0 || ssh_channel_is_eof(channel) || !ssh_channel_is_open(channel)) return;
    }
  }

  std::string stream_;
  ssh_bind bind_ = nullptr;
  ssh_key hostKey_ = nullptr;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace dorv::bench
