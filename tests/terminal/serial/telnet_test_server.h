// A Telnet server on 127.0.0.1 for tests: it speaks raw bytes, so a test sends exactly
// the commands it wants and sees exactly what the client answered. One caller at a
// time; every wait is bounded.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace dorv {

class TelnetTestServer {
 public:
  TelnetTestServer();
  ~TelnetTestServer();
  TelnetTestServer(const TelnetTestServer&) = delete;
  TelnetTestServer& operator=(const TelnetTestServer&) = delete;

  uint16_t port() const { return port_; }
  // "127.0.0.1:PORT", for a dial string.
  std::string address() const;

  // Sent to every caller as soon as it connects.
  void setGreeting(std::string bytes);
  // Sends the caller's data back (its Telnet commands left out), as a board echoes.
  void setEcho(bool on);
  bool waitForCaller(int timeoutMillis = 5000);
  int callers() const { return callers_.load(); }

  // Raw bytes to the caller, queued; sent in order by a thread of the server's.
  void send(std::string_view bytes);
  // n bytes of patternByte(0), patternByte(1), ...
  void sendPattern(size_t n);
  static uint8_t patternByte(size_t i);
  // True once everything queued has gone to the socket.
  bool waitUntilSent(int timeoutMillis);

  // What the caller sent so far.
  std::string received() const;
  // The same, as each read from the socket returned it: with pauses between the
  // caller's writes, one entry a write.
  std::vector<std::string> segments() const;
  bool waitForReceived(std::string_view needle, int timeoutMillis = 5000);
  // Bytes received after the needle's first occurrence.
  std::string receivedAfter(std::string_view needle) const;
  void clearReceived();

  // Ends the call from this side.
  void hangUp();
  // True once the caller has closed the connection.
  bool waitForCallerGone(int timeoutMillis = 5000);

 private:
  void acceptLoop();
  std::string echoOf(const char* bytes, size_t n);
  void writerLoop();

  int listener_ = -1;
  int stop_ = -1;
  uint16_t port_ = 0;
  std::atomic<int> callers_{0};

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int connection_ = -1;
  bool callerGone_ = false;
  bool stopping_ = false;
  std::string greeting_;
  bool echo_ = false;
  int echoState_ = 0;  // where the echo is in a Telnet command
  std::string received_;
  std::vector<std::string> segments_;
  std::deque<std::string> queue_;
  size_t patternQueued_ = 0;
  size_t patternSent_ = 0;
  bool writing_ = false;

  std::thread acceptor_;
  std::thread writer_;
};

}  // namespace dorv
