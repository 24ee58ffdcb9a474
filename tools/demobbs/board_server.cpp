/*
 * Runs a single-threaded poll loop that accepts Telnet callers and hands socket, program and timer
 * events to their Caller objects. listen() must succeed before run(), which rebuilds the poll list
 * on every round. The list holds the listener, then the callers, then the programs their pages
 * run, and the results are matched to callers by position. Callers are therefore removed and added
 * only after all results of a round have been handled.
 */
#include "board_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dorv::demobbs {
namespace {

// How often the board looks again while a paced page has bytes to fall due.
constexpr int pacedTickMillis = 10;

}  // namespace

// Destroying the callers closes their sockets and ends the programs of their pages before the
// listener goes.
BoardServer::~BoardServer() {
  callers_.clear();
  if (listener_ >= 0) ::close(listener_);
}

// After a failed bind or listen the socket stays in listener_, and the destructor closes it.
bool BoardServer::listen(std::string& error) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener_ < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(options_.port));
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0) {
    error = "127.0.0.1:" + std::to_string(options_.port) + ": " + std::strerror(errno);
    return false;
  }
  // Reads back the port actually bound, which differs from the configured one when that is 0.
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  return true;
}

// Takes every waiting connection in one go; the listener is non-blocking, so the loop ends when
// accept4 finds none.
void BoardServer::acceptCallers() {
  for (;;) {
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // no more waiting, or a transient failure
    // A refused caller gets plain text without Telnet negotiation and uses up no caller number.
    if (static_cast<int>(callers_.size()) >= options_.maxCallers) {
      static constexpr char busy[] = "\r\nAll lines are busy. Please call again later.\r\n";
      (void)::send(fd, busy, sizeof busy - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
      ::close(fd);
      continue;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    callers_.push_back(std::make_unique<Caller>(fd, ++callersSoFar_, options_));
  }
}

void BoardServer::run(const volatile std::sig_atomic_t& stop) {
  std::vector<pollfd> fds;
  while (!stop) {
    fds.clear();
    fds.push_back({listener_, POLLIN, 0});
    // Bounds the wait in milliseconds, so the stop flag and the callers' timers are looked at even
    // when nothing arrives.
    int timeout = 250;
    for (const auto& caller : callers_) {
      short events = 0;
      if (caller->wantsRead()) events |= POLLIN;
      if (caller->wantsWrite()) events |= POLLOUT;
      if (caller->wantsSoon()) timeout = pacedTickMillis;
      fds.push_back({caller->fd(), events, 0});
    }
    // The programs the callers' pages run, after them in the same order.
    std::vector<Caller*> running;
    for (const auto& caller : callers_) {
      if (caller->programFd() < 0) continue;
      short events = 0;
      if (caller->programWantsRead()) events |= POLLIN;
      if (caller->programWantsWrite()) events |= POLLOUT;
      fds.push_back({caller->programFd(), events, 0});
      running.push_back(caller.get());
    }
    int ready = ::poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno != EINTR) break;

    auto now = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < callers_.size(); ++i) {
      Caller& caller = *callers_[i];
      // After an interrupted poll the results are not used, but the timers still run.
      short revents = ready > 0 ? fds[i + 1].revents : 0;
      if (revents & (POLLIN | POLLHUP | POLLERR)) caller.onReadable();
      if (!caller.finished() && (revents & POLLOUT)) caller.onWritable();
      if (!caller.finished()) caller.onTick(now);
    }
    // With 3 callers, entry 0 is the listener, 1 to 3 are the callers and the programs start at 4.
    const std::size_t programsAt = callers_.size() + 1;
    for (std::size_t i = 0; i < running.size() && ready > 0; ++i) {
      Caller& caller = *running[i];
      const short revents = fds[programsAt + i].revents;
      // Handling the caller's own socket above may have ended or replaced its page, so a result
      // for a descriptor it no longer uses is skipped.
      if (caller.finished() || caller.programFd() != fds[programsAt + i].fd) continue;
      if (revents & POLLOUT) caller.onProgramWritable();
      if (revents & (POLLIN | POLLHUP | POLLERR)) caller.onProgramReadable();
    }
    // Must follow the program loop, because running holds plain pointers to these callers.
    std::erase_if(callers_, [](const std::unique_ptr<Caller>& c) { return c->finished(); });
    if (ready > 0 && (fds[0].revents & POLLIN)) acceptCallers();
  }
}

}  // namespace dorv::demobbs
