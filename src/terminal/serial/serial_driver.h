// The serial driver: one port at a time, a receive ring, XON/XOFF, the two translation
// tables, carrier, break, the line's settings read back, and the online clock. Every
// byte to the line goes through sendByte, which gathers what one turn of the main loop
// sends; flushOutput hands it to the line in one write (one segment over Telnet), and
// the driver flushes before it waits itself. Its operations are called from the main
// loop only. A receiver thread beside it reads the line into a staging queue; the main
// loop moves what it holds into the ring as the ring has room, translating and applying
// XON/XOFF as each byte enters the ring. To the ring, staged bytes are still in the line.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/clock.h"
#include "terminal/serial/driver_notices.h"
#include "terminal/serial/line.h"
#include "terminal/serial/line_control.h"
#include "terminal/serial/online_clock.h"
#include "terminal/serial/rx_ring.h"
#include "terminal/serial/staging_queue.h"

namespace dorv {

// What became of the line since the main loop last looked (checkLine).
enum class LineChange { none, lost, back };

// Makes the line for port 1..4; called once a port, when the port is first used.
using LineFactory = std::function<std::unique_ptr<Line>(int port)>;

// The PC's port addresses, for setPortBase: 3F8h, 2F8h, 3E8h, 2E8h.
uint16_t portBase(int port);

class SerialDriver {
 public:
  static constexpr uint8_t xon = 0x11;
  static constexpr uint8_t xoff = 0x13;
  static constexpr int64_t sendTimeoutMillis = blockedLineMillis;
  static constexpr int64_t breakTicks = 18;
  // Bytes gathered beyond this go out before the next is taken.
  static constexpr size_t outputCapacity = 1024;

  SerialDriver(Clock& clock, LineFactory lines, DriverNotices* notices = nullptr);
  ~SerialDriver();
  SerialDriver(const SerialDriver&) = delete;
  SerialDriver& operator=(const SerialDriver&) = delete;

  void setNotices(DriverNotices* notices) { notices_ = notices; }

  // Closes the port first if it is open. False when the line cannot be opened or set
  // up; openFailure() then says why.
  bool openPort(int port, uint16_t speed, uint8_t lineControl);
  void closePort();
  bool portOpen() const { return open_; }
  int port() const { return port_; }
  const std::string& openFailure() const { return openFailure_; }

  void resetRing();
  bool byteAvailable();
  // Only after byteAvailable returned true.
  uint8_t receiveByte();
  // Only after byteAvailable returned true: the oldest byte, left in the ring.
  uint8_t peekByte() const { return ring_.peek(); }
  // Takes up to max received bytes at once; returns how many.
  size_t receiveBytes(uint8_t* out, size_t max);
  // Throws away what the ring holds now; what the line has not yet put into it stays.
  void discardReceived();
  // Translates the byte and gathers it for the next flushOutput.
  void sendByte(uint8_t byte) {
    if (!open_) return;
    if (outLength_ == outBuffer_.size()) sendGathered();
    outBuffer_[outLength_++] = translateOutgoing_.load(std::memory_order_relaxed)
                                   ? outgoing_[byte].load(std::memory_order_relaxed)
                                   : byte;
  }
  // Hands what was gathered to the line as one write. Returns when the line took it,
  // or drops it after 10 seconds of a blocked line (XOFF, CTS or a full transmitter).
  void flushOutput() {
    if (outLength_ != 0) sendGathered();
  }
  size_t outputPending() const { return outLength_; }
  bool carrierPresent();
  // Looks after a line whose device went away (Line::lost): the first look after it
  // went stops reading it and answers lost; later looks try to open it again with the
  // settings it had, at most once in reopenMillis, and answer back when it opened.
  // While it is away nothing is sent or received, and carrier is absent.
  LineChange checkLine();
  bool lineAway() const { return lineAway_; }
  static constexpr int64_t reopenMillis = 1000;
  void setPortBase(uint16_t base);
  bool xoffReceived() const { return xoff_.load(std::memory_order_acquire); }

  // Writes baudRate, dataBits, stopBits and parity from the line's real settings;
  // false (nothing written) when the line cannot tell.
  bool readBackLineSettings(LineSettings& settings);
  template <class Record>
  void readBackLineSettings(Record& record) {
    LineSettings s{static_cast<uint16_t>(record.baudRate), static_cast<uint8_t>(record.dataBits),
                   static_cast<uint8_t>(record.stopBits), static_cast<uint8_t>(record.parity)};
    if (!readBackLineSettings(s)) return;
    record.baudRate = static_cast<decltype(record.baudRate)>(s.baudRate);
    record.dataBits = static_cast<decltype(record.dataBits)>(s.dataBits);
    record.stopBits = static_cast<decltype(record.stopBits)>(s.stopBits);
    record.parity = static_cast<decltype(record.parity)>(s.parity);
  }

  // About one second of break, with the notice shown around it.
  void sendBreak();
  // The password the next call's login may use (see Line::setCallPassword).
  void setCallPassword(std::string_view password);

  void resetOnlineClock() { onlineClock_.reset(); }
  const OnlineClock& onlineClock() const { return onlineClock_; }

  // The translation tables (identity until loaded) and their flags.
  void setTranslateIncoming(bool on) { translateIncoming_.store(on, std::memory_order_relaxed); }
  void setTranslateOutgoing(bool on) { translateOutgoing_.store(on, std::memory_order_relaxed); }
  bool translateIncoming() const { return translateIncoming_.load(std::memory_order_relaxed); }
  bool translateOutgoing() const { return translateOutgoing_.load(std::memory_order_relaxed); }
  uint8_t incomingEntry(uint8_t from) const { return incoming_[from].load(std::memory_order_relaxed); }
  uint8_t outgoingEntry(uint8_t from) const { return outgoing_[from].load(std::memory_order_relaxed); }
  void setIncomingEntry(uint8_t from, uint8_t to) { incoming_[from].store(to, std::memory_order_relaxed); }
  void setOutgoingEntry(uint8_t from, uint8_t to) { outgoing_[from].store(to, std::memory_order_relaxed); }

  // Waiting in the main loop without spinning. waitForByte waits up to timeoutMillis
  // for a received byte. To sleep on the keyboard too: if armWake() returns true,
  // poll wakeFd() for reading together with the keyboard, then call disarmWake();
  // armWake() returns false when a byte already waits.
  bool waitForByte(int timeoutMillis);
  int wakeFd() const { return mainWake_; }
  bool armWake();
  void disarmWake();

  // For an external transfer program that takes the line over: while suspended the
  // line's data is not taken into the ring.
  void suspendReception();
  void resumeReception();
  // While reception is suspended: takes the bytes read from the line that have not
  // entered the ring, so that the program gets them first.
  std::vector<uint8_t> takeStaged();
  Line* line() { return line_; }
  Clock& clock() { return clock_; }

 private:
  Line* lineFor(int port);
  void startReceiver();
  void stopReceiver();
  void receiverLoop(Line& line);
  // Translates, applies XON/XOFF and stores; the caller has made room for n bytes.
  void storeReceived(const uint8_t* bytes, size_t n);
  template <typename Put>
  void filterReceived(const uint8_t* bytes, size_t n, Put&& put);
  // Moves staged bytes into the ring while it has room.
  void refill();
  size_t passStaged(uint8_t* out, size_t max);
  // After moved bytes left the staging queue: wakes a receiver that waits for room.
  void stagedTaken(size_t moved);
  bool received() const { return ring_.byteAvailable() || staged_.count() > 0; }
  void notifyMain();
  void sendGathered();
  void wakeReceiver();
  // Waits up to millis, on the clock, for the receiver to report something, without
  // spinning.
  void waitForEvent(int64_t millis);

  Clock& clock_;
  LineFactory lineFactory_;
  DriverNotices* notices_;
  std::array<std::unique_ptr<Line>, 4> lines_;
  Line* line_ = nullptr;
  int port_ = 1;
  bool open_ = false;
  uint16_t openSpeed_ = 0;  // what the port was opened with, for a device that comes back
  uint8_t openLineControl_ = 0;
  bool lineAway_ = false;
  int64_t lastReopenAt_ = 0;
  std::string openFailure_;
  bool sendBlocked_ = false;
  std::array<uint8_t, outputCapacity> outBuffer_{};
  size_t outLength_ = 0;
  bool droppedTold_ = false;  // this stretch of blocking has had its dropped-bytes notice

  RxRing ring_;
  StagingQueue staged_;
  std::atomic<bool> xoff_{false};
  std::array<std::atomic<uint8_t>, 256> incoming_;
  std::array<std::atomic<uint8_t>, 256> outgoing_;
  std::atomic<bool> translateIncoming_{false};
  std::atomic<bool> translateOutgoing_{false};

  std::thread receiver_;
  Line* receiverLine_ = nullptr;  // the line the receiver reads
  std::atomic<bool> receiving_{false};
  std::atomic<bool> mainWaiting_{false};
  std::atomic<bool> receiverWaiting_{false};
  int mainWake_ = -1;  // receiver -> main loop; the receiver is woken through its line

  OnlineClock onlineClock_;
};

}  // namespace dorv
