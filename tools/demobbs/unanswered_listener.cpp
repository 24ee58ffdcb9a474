/*
 * Binds a loopback port, then connects to it from the same object; the sockets stay open until the
 * destructor closes them, so the port holds only for the object's lifetime.
 */
#include "unanswered_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dorv::demobbs {

namespace {
// Connections of its own that fill the queue (one more than the backlog of 0 admits).
constexpr int fillerCount = 2;
}  // namespace

UnansweredListener::~UnansweredListener() {
  for (int fd : fillers_) ::close(fd);
  if (listener_ >= 0) ::close(listener_);
}

bool UnansweredListener::listen(int port, std::string& error) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) {
    error = std::strerror(errno);
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 0) != 0) {
    error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    // The socket stays in listener_, and the destructor closes it.
    return false;
  }
  // With port 0 the kernel chose the number, so it is read back here, before the fillers connect
  // to the same address.
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  for (int i = 0; i < fillerCount; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // The connect does not block, so this gives each filler up to 200 ms to be queued; one that
    // finds no room just times out.
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, 200);
    fillers_.push_back(fd);
  }
  return true;
}

}  // namespace dorv::demobbs
