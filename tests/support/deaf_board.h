// A board on a free loopback port that answers one call by asking for Telnet option
// 200 again and again and never reads a byte. It stops when the call ends, once it has
// sent byteLimit bytes, or when no call comes within acceptMillis.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace dorv {

class DeafBoard {
 public:
  DeafBoard(int acceptMillis, size_t byteLimit) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, acceptMillis, byteLimit] {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, acceptMillis) <= 0) return;
      int caller = ::accept(listener_, nullptr, nullptr);
      std::string requests;
      for (int i = 0; i < 4096; ++i) requests += "\xFF\xFD\xC8";  // IAC DO 200
      while (sent_ < byteLimit) {
        ssize_t n = ::send(caller, requests.data(), requests.size(), MSG_NOSIGNAL);
        if (n <= 0) break;
        sent_ += static_cast<size_t>(n);
      }
      ::close(caller);
    });
  }
  ~DeafBoard() {
    ::shutdown(listener_, SHUT_RDWR);
    waitForEnd();
    ::close(listener_);
  }
  DeafBoard(const DeafBoard&) = delete;
  DeafBoard& operator=(const DeafBoard&) = delete;

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  size_t sent() const { return sent_.load(); }
  void waitForEnd() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<size_t> sent_{0};
  std::thread thread_;
};

}  // namespace dorv
