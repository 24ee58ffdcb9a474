/*
 * Runs a small TCP server on the loopback address for tests that need a real peer. One thread
 * accepts a caller and records what it sends; a second writes queued strings and, when none are
 * left, a generated byte pattern. Both share the connection, the queue and the counters under
 * mutex_, and changed_ is notified when these change, which is also what the waitFor methods sleep
 * on. One caller is served at a time, and its socket is closed by whichever thread is last to use
 * it. The stop_ eventfd wakes threads that are blocked in poll.
 */
#include "telnet_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <vector>

namespace dorv {

namespace {

constexpr size_t patternPeriod = 1 << 20;

// Built once, on the first call, and read-only afterwards, so threads can read it without mutex_.
const std::vector<uint8_t>& patternBlock() {
  static const std::vector<uint8_t> block = [] {
    std::vector<uint8_t> b(patternPeriod);
    // Printable bytes only: no XON, XOFF, CR or IAC, which the line would act on.
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(0x20 + (i * 31 + (i >> 8)) % 95);
    return b;
  }();
  return block;
}

// Returns true once all n bytes are handed to the kernel, false on a socket error or when stopFd
// becomes readable while the socket is full. MSG_NOSIGNAL turns a write to a closed peer into an
// error instead of a SIGPIPE that would end the test process.
bool sendAll(int fd, const char* data, size_t n, int stopFd) {
  while (n > 0) {
    ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w > 0) {
      data += w;
      n -= static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p[2] = {{fd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
    ::poll(p, 2, 1000);
    if (p[1].revents) return false;
  }
  return true;
}

}  // namespace

// Gives the expected value at offset i of the pattern stream. The block repeats, so byte 1,048,576
// equals byte 0.
uint8_t TelnetTestServer::patternByte(size_t i) { return patternBlock()[i % patternPeriod]; }

TelnetTestServer::TelnetTestServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back below.
  a.sin_port = 0;
  int one = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 4) != 0) {
    throw std::runtime_error("test server cannot listen");
  }
  socklen_t len = sizeof a;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Builds the block now, so that the first pattern write does not have to. The threads start last
  // because they use the sockets and stop_.
  patternBlock();
  acceptor_ = std::thread([this] { acceptLoop(); });
  writer_ = std::thread([this] { writerLoop(); });
}

TelnetTestServer::~TelnetTestServer() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that the writer cannot miss it between testing its condition and going
    // to sleep.
    stopping_ = true;
  }
  uint64_t one = 1;
  // Nobody reads the eventfd, so it stays readable and wakes both the acceptor's poll and a writer
  // stuck in sendAll.
  ssize_t n = ::write(stop_, &one, sizeof one);
  (void)n;
  changed_.notify_all();
  // Both threads must have ended before the descriptors they poll are closed.
  acceptor_.join();
  writer_.join();
  if (connection_ >= 0) ::close(connection_);
  ::close(listener_);
  ::close(stop_);
}

std::string TelnetTestServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

// Takes effect for callers accepted from now on; acceptLoop queues it when they connect.
void TelnetTestServer::setGreeting(std::string bytes) {
  std::lock_guard lock(mutex_);
  greeting_ = std::move(bytes);
}

void TelnetTestServer::setEcho(bool on) {
  std::lock_guard lock(mutex_);
  echo_ = on;
}

// Strips Telnet commands from what is echoed: a, FF FB 01, b comes back as ab. An escaped FF FF is
// data and is echoed still doubled. The state is kept in echoState_, so a command may be split
// between two reads. Needs mutex_ held.
std::string TelnetTestServer::echoOf(const char* bytes, size_t n) {
  // data must stay first: acceptLoop resets echoState_ to 0 for a new caller.
  enum { data, iac, option, sub, subIac };
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    auto b = static_cast<uint8_t>(bytes[i]);
    switch (echoState_) {
      case data:
        if (b == 0xFF) echoState_ = iac;
        else out.push_back(static_cast<char>(b));
        break;
      case iac:
        if (b == 0xFF) {
          out += "\xFF\xFF";
          echoState_ = data;
        } else if (b == 0xFA) {
          echoState_ = sub;
        } else if (b >= 0xFB) {
          // FB to FE are followed by an option byte, which has to be swallowed as well.
          echoState_ = option;
        } else {
          echoState_ = data;
        }
        break;
      case option:
        echoState_ = data;
        break;
      case sub:
        if (b == 0xFF) echoState_ = subIac;
        break;
      case subIac:
        // Just F0 ends the block; an escaped FF inside it leads back to sub.
        echoState_ = b == 0xF0 ? data : sub;
        break;
    }
  }
  return out;
}

void TelnetTestServer::acceptLoop() {
  std::vector<char> buffer(65536);
  for (;;) {
    int conn;
    {
      std::lock_guard lock(mutex_);
      conn = connection_;
    }
    // While a caller is connected the listener is not polled, so a second one waits in the
    // backlog.
    pollfd p[2] = {{stop_, POLLIN, 0}, {conn >= 0 ? conn : listener_, POLLIN, 0}};
    ::poll(p, 2, -1);
    if (p[0].revents) return;
    if (conn < 0) {
      int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      int one = 1;
      ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      std::lock_guard lock(mutex_);
      connection_ = c;
      callerGone_ = false;
      received_.clear();
      segments_.clear();
      echoState_ = 0;
      // Goes ahead of anything a test queued before the caller arrived.
      if (!greeting_.empty()) queue_.push_front(greeting_);
      ++callers_;
      changed_.notify_all();
      continue;
    }
    ssize_t n = ::recv(conn, buffer.data(), buffer.size(), 0);
    std::lock_guard lock(mutex_);
    if (n > 0) {
      received_.append(buffer.data(), static_cast<size_t>(n));
      // Keeps one entry per recv: reads of ab and c give abc in received_ but two segments.
      segments_.emplace_back(buffer.data(), static_cast<size_t>(n));
      if (echo_) {
        std::string back = echoOf(buffer.data(), static_cast<size_t>(n));
        if (!back.empty()) queue_.push_back(std::move(back));
      }
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      // Stays set after the close, until the next accept, so that waitForCallerGone can still see
      // it.
      callerGone_ = true;
      // Wait for the writer to let go before closing.
      ::shutdown(conn, SHUT_RDWR);
      // If the writer is in sendAll, closing now would free a descriptor number it is still using.
      // It closes the socket itself when it returns.
      if (!writing_) {
        ::close(conn);
        connection_ = -1;
        queue_.clear();
        patternQueued_ = patternSent_ = 0;
      }
    }
    changed_.notify_all();
  }
}

void TelnetTestServer::writerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] {
      return stopping_ || (connection_ >= 0 && !callerGone_ && (!queue_.empty() || patternSent_ < patternQueued_));
    });
    if (stopping_) return;
    int conn = connection_;
    std::string chunk;
    bool pattern = false;
    size_t from = 0, count = 0;
    if (!queue_.empty()) {
      chunk = std::move(queue_.front());
      queue_.pop_front();
    } else {
      pattern = true;
      from = patternSent_;
      // Stops at the end of the block. With 1,572,864 bytes queued, the first round sends
      // 1,048,576 and the second 524,288.
      count = std::min(patternQueued_ - patternSent_, patternPeriod - from % patternPeriod);
    }
    // The chunk has already left the queue, so this flag is what tells waiters and the acceptor
    // that a send is under way. The lock is released so that receiving goes on meanwhile.
    writing_ = true;
    lock.unlock();
    bool ok = pattern ? sendAll(conn, reinterpret_cast<const char*>(patternBlock().data()) + from % patternPeriod,
                                count, stop_)
                      : sendAll(conn, chunk.data(), chunk.size(), stop_);
    lock.lock();
    writing_ = false;
    if (pattern && ok) patternSent_ += count;
    if (!ok) {
      // Drops the rest, which also releases anyone waiting for the queue to drain.
      queue_.clear();
      patternQueued_ = patternSent_ = 0;
    }
    if (callerGone_ && connection_ == conn) {
      ::close(conn);
      connection_ = -1;
    }
    changed_.notify_all();
  }
}

bool TelnetTestServer::waitForCaller(int timeoutMillis) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMillis),
                           [&] { return connection_ >= 0 && !callerGone_; });
}

// May be called before anyone connects; the bytes wait in the queue.
void TelnetTestServer::send(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  queue_.emplace_back(bytes);
  changed_.notify_all();
}

// Adds to a running total, so a second call continues the pattern where the first ended.
void TelnetTestServer::sendPattern(size_t n) {
  std::lock_guard lock(mutex_);
  patternQueued_ += n;
  changed_.notify_all();
}

// True means the kernel has taken the bytes or a failed send dropped them, not that the caller has
// read them.
bool TelnetTestServer::waitUntilSent(int timeoutMillis) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMillis),
                           [&] { return queue_.empty() && patternSent_ == patternQueued_ && !writing_; });
}

std::string TelnetTestServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> TelnetTestServer::segments() const {
  std::lock_guard lock(mutex_);
  return segments_;
}

// Searches everything kept since the connect or the last clearReceived, so text that arrived
// before this call counts.
bool TelnetTestServer::waitForReceived(std::string_view needle, int timeoutMillis) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMillis),
                           [&] { return received_.find(needle) != std::string::npos; });
}

// Uses the first match. An empty result means either no match or nothing after it yet.
std::string TelnetTestServer::receivedAfter(std::string_view needle) const {
  std::lock_guard lock(mutex_);
  size_t at = received_.find(needle);
  return at == std::string::npos ? std::string() : received_.substr(at + needle.size());
}

void TelnetTestServer::clearReceived() {
  std::lock_guard lock(mutex_);
  received_.clear();
  segments_.clear();
}

void TelnetTestServer::hangUp() {
  std::unique_lock lock(mutex_);
  // Whatever was queued goes first, as a server would close after its last write.
  changed_.wait_for(lock, std::chrono::seconds(5),
                    [&] { return queue_.empty() && patternSent_ == patternQueued_ && !writing_; });
  // Shuts down without closing: the acceptor's recv then returns 0, and the usual cleanup follows
  // there.
  if (connection_ >= 0) {
    ::shutdown(connection_, SHUT_RDWR);
  }
}

bool TelnetTestServer::waitForCallerGone(int timeoutMillis) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMillis), [&] { return callerGone_; });
}

}  // namespace dorv
