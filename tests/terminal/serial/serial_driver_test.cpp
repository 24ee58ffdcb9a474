#include "terminal/serial/serial_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/fake_line.h"

namespace dorv {
namespace {

// Puts all notices into one string, so a single comparison checks their order and their number.
class RecordingNotices : public DriverNotices {
 public:
  void breakStarted() override { events += "break+"; }
  void breakEnded() override { events += "break-"; }
  void sendTimedOut() override { events += "timeout "; }
  void typedBytesDropped() override { events += "dropped "; }
  std::string events;
};

struct DriverFixture : ::testing::Test {
  VirtualClock clock;
  FakeLine line{clock};
  RecordingNotices notices;
  // Declared after the clock, the line and the notices it uses, so it is destroyed before them.
  SerialDriver driver{clock, FakeLine::factory(line), &notices};

  void SetUp() override {
    // A wait for XON ends when there is no carrier, so without this the XOFF tests would send at
    // once.
    line.setCarrier(true);
    ASSERT_TRUE(driver.openPort(1, 2400, 0x03));
  }
  std::string drain() {
    std::string got;
    while (driver.byteAvailable()) got.push_back(static_cast<char>(driver.receiveByte()));
    return got;
  }
};

TEST_F(DriverFixture, XonAndXoffAreNeverStoredAndSetTheFlag) {
  struct Case {
    std::string in;
    std::string ring;
    bool xoffAfter;
  };
  // XOFF sets the flag and is not a toggle: in the last row the second 13h leaves it set. In the
  // second row the 11h clears it and nothing reaches the ring.
  const Case cases[] = {
      {"ab\x13", "ab", true},
      {"\x13\x11", "", false},
      {"\x13z", "z", false},  // any other byte clears XOFF
      {"a\x11\x13\x13", "a", true},
  };
  for (const Case& c : cases) {
    // Also clears the XOFF flag, which the first row leaves set.
    driver.resetRing();
    line.deliver(c.in);
    EXPECT_EQ(drain(), c.ring) << testing::PrintToString(c.in);
    EXPECT_EQ(driver.xoffReceived(), c.xoffAfter) << testing::PrintToString(c.in);
  }
}

TEST_F(DriverFixture, TranslatedBytesActAsXonAndXoff) {
  // Translation comes before the XON/XOFF check, so 'S' acts as XOFF and 'Q' as XON, while a real
  // 13h turns into data.
  driver.setIncomingEntry('S', 0x13);
  driver.setIncomingEntry('Q', 0x11);
  driver.setIncomingEntry(0x13, 'x');
  driver.setTranslateIncoming(true);
  line.deliver("aS");
  EXPECT_EQ(drain(), "a");
  EXPECT_TRUE(driver.xoffReceived());
  line.deliver("Q\x13");
  EXPECT_EQ(drain(), "x");  // a real XOFF translated to a plain byte is stored
  EXPECT_FALSE(driver.xoffReceived());
}

TEST_F(DriverFixture, XoffHoldsSendByteUntilTheNextByte) {
  line.deliver("\x13");
  // Any byte ends the hold, not just XON. The 'k' arrives at 3000 ms, releases the 'A' and is
  // still stored for reading.
  line.deliverAt(3000, "k");
  driver.sendByte('A');
  driver.flushOutput();
  EXPECT_EQ(line.sent(), "A");
  EXPECT_GE(clock.nowMillis(), 3000);
  // The margin of 200 ms allows for the steps in which the driver looks at the line while it
  // waits.
  EXPECT_LT(clock.nowMillis(), 3200);
  EXPECT_FALSE(driver.xoffReceived());
  EXPECT_EQ(drain(), "k");
  EXPECT_EQ(notices.events, "");
}

TEST_F(DriverFixture, XoffWaitEndsWhenCarrierGoes) {
  line.deliver("\x13");
  // Asking for a byte makes the driver take in the XOFF, though there is nothing to read. The hold
  // is thus in force before the carrier goes.
  ASSERT_FALSE(driver.byteAvailable());
  line.setCarrier(false);
  driver.sendByte('A');
  driver.flushOutput();
  EXPECT_EQ(line.sent(), "A");
  EXPECT_LT(clock.nowMillis(), 100);
}

TEST_F(DriverFixture, BlockedLineDropsTheByteAfterTenSecondsAndSaysSoOnce) {
  line.setClearToSend(false);
  driver.sendByte('A');
  driver.flushOutput();
  EXPECT_EQ(clock.nowMillis(), 10'000);
  driver.sendByte('B');  // still blocked: no second wait, one notice for what is dropped
  driver.flushOutput();
  driver.sendByte('b');
  driver.flushOutput();
  driver.sendByte('b');
  driver.flushOutput();
  EXPECT_EQ(clock.nowMillis(), 10'000);
  EXPECT_EQ(line.sent(), "");
  EXPECT_EQ(notices.events, "timeout dropped ");
  // One successful send ends the blocked state. The next block therefore gets a full wait of its
  // own, from 10,000 to 20,000 ms, and both notices again.
  line.setClearToSend(true);
  driver.sendByte('C');
  driver.flushOutput();
  EXPECT_EQ(line.sent(), "C");
  line.setClearToSend(false);
  driver.sendByte('D');
  driver.flushOutput();
  EXPECT_EQ(clock.nowMillis(), 20'000);
  driver.sendByte('E');
  driver.flushOutput();
  EXPECT_EQ(notices.events, "timeout dropped timeout dropped ");
}

TEST_F(DriverFixture, OutgoingTranslation) {
  driver.setOutgoingEntry('a', 'z');
  // Translation is applied when a byte is handed over, not at the flush: this 'a' stays as it is
  // although translation is on by the time it is sent.
  driver.sendByte('a');
  driver.setTranslateOutgoing(true);
  driver.sendByte('a');
  driver.sendByte('b');
  driver.flushOutput();
  EXPECT_EQ(line.sent(), "azb");
}

TEST_F(DriverFixture, WhatIsGatheredGoesToTheLineInOneWriteWhenFlushed) {
  for (char c : std::string("\x1b[A")) driver.sendByte(static_cast<uint8_t>(c));
  EXPECT_EQ(line.sent(), "") << "gathered, not yet sent";
  EXPECT_EQ(driver.outputPending(), 3u);
  driver.flushOutput();
  driver.flushOutput();  // nothing more: no empty write
  driver.sendByte('x');
  driver.flushOutput();
  EXPECT_EQ(line.writes(), (std::vector<std::string>{"\x1b[A", "x"}));
}

TEST_F(DriverFixture, MoreThanTheGatheringHoldsGoesOutInWholeWrites) {
  // Ten bytes more than the buffer holds: one write of the full capacity, then the remaining ten
  // at the flush.
  const size_t n = SerialDriver::outputCapacity + 10;
  for (size_t i = 0; i < n; ++i) driver.sendByte(static_cast<uint8_t>('a' + i % 26));
  driver.flushOutput();
  ASSERT_EQ(line.writes().size(), 2u);
  EXPECT_EQ(line.writes()[0].size(), SerialDriver::outputCapacity);
  EXPECT_EQ(line.writes()[1].size(), 10u);
  EXPECT_EQ(line.sent().size(), n);
}

// Whatever waits in the driver itself (a byte from the line, a break, the main loop's
// sleep) sends what was gathered first; so does closing the port.
TEST_F(DriverFixture, TheDriverSendsWhatWasGatheredBeforeItWaits) {
  struct Case {
    const char* what;
    std::function<void(SerialDriver&)> wait;
  };
  const std::vector<Case> cases = {
      {"waitForByte", [](SerialDriver& d) { d.waitForByte(100); }},
      {"armWake", [](SerialDriver& d) {
         d.armWake();
         d.disarmWake();
       }},
      {"sendBreak", [](SerialDriver& d) { d.sendBreak(); }},
      {"closePort", [](SerialDriver& d) { d.closePort(); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(driver.openPort(1, 2400, 0x03));
    // Drops what earlier rows sent, so that sent() holds just this row's two bytes.
    line.takeSent();
    bool breakWasOn = false;
    // Runs for each byte that reaches the line and remembers whether a break was on at that
    // moment. Bytes sent during a break would be lost in it.
    line.setOnSend([&](uint8_t) { breakWasOn = breakWasOn || line.breakOn(); });
    driver.sendByte('A');
    driver.sendByte('T');
    c.wait(driver);
    EXPECT_EQ(line.sent(), "AT") << c.what;
    EXPECT_FALSE(breakWasOn) << c.what << ": sent before the break";
    EXPECT_EQ(driver.outputPending(), 0u) << c.what;
  }
}

TEST_F(DriverFixture, XoffHoldsTheWholeWriteAndTranslationStaysPerByte) {
  driver.setOutgoingEntry('a', 'z');
  driver.setTranslateOutgoing(true);
  line.deliver("\x13");
  // The hold applies to the gathered bytes as a whole: at 2000 ms the XON releases them, and they
  // go out in a single write.
  line.deliverAt(2000, "\x11");
  driver.sendByte('a');
  driver.sendByte('b');
  driver.flushOutput();
  EXPECT_GE(clock.nowMillis(), 2000);
  EXPECT_EQ(line.writes(), (std::vector<std::string>{"zb"}));
}

TEST_F(DriverFixture, FullRingLeavesTheRestInTheLineAndLosesNothing) {
  std::string sent;
  for (int i = 0; i < 4000; ++i) sent.push_back(static_cast<char>('A' + i % 26));
  line.deliver(sent);
  ASSERT_TRUE(driver.byteAvailable());
  // The bytes beyond the full ring have not entered it yet: the table changed now
  // applies to them and not to those before.
  for (int c = 'A'; c <= 'Z'; ++c) driver.setIncomingEntry(static_cast<uint8_t>(c), static_cast<uint8_t>(c + 32));
  driver.setTranslateIncoming(true);
  std::string expected = sent;
  for (std::size_t i = RxRing::capacity; i < expected.size(); ++i) expected[i] = static_cast<char>(expected[i] + 32);
  EXPECT_EQ(drain(), expected);
}

// receiveBytes takes staged bytes without storing them in the ring: what the ring holds
// still comes first, and the rest meets the translation and flow control as it leaves
// the staging queue.
TEST_F(DriverFixture, ReceiveBytesGivesTheRingFirstThenTheLineThroughTheSameFilters) {
  std::string sent;
  for (int i = 0; i < 4000; ++i) sent.push_back(static_cast<char>('A' + i % 26));
  sent += "ab\x13";
  line.deliver(sent);
  ASSERT_TRUE(driver.byteAvailable());  // the ring is full, the rest staged
  for (int c = 'A'; c <= 'Z'; ++c) driver.setIncomingEntry(static_cast<uint8_t>(c), static_cast<uint8_t>(c + 32));
  driver.setTranslateIncoming(true);
  std::string expected = sent.substr(0, sent.size() - 1);
  for (std::size_t i = RxRing::capacity; i < 4000; ++i) expected[i] = static_cast<char>(expected[i] + 32);
  std::string got;
  std::vector<uint8_t> batch(1024);
  for (size_t n; (n = driver.receiveBytes(batch.data(), batch.size())) > 0;) got.append(batch.begin(), batch.begin() + static_cast<long>(n));
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(driver.xoffReceived());
  line.deliver("\x11z");
  EXPECT_EQ(driver.receiveBytes(batch.data(), batch.size()), 1u);
  EXPECT_EQ(batch[0], 'z');
  EXPECT_FALSE(driver.xoffReceived());
}

TEST_F(DriverFixture, ReceiveBytesTakesRunsAcrossTheWrap) {
  std::string first(3000, 'x');
  line.deliver(first);
  std::string got(4096, '\0');
  size_t n = driver.receiveBytes(reinterpret_cast<uint8_t*>(got.data()), got.size());
  EXPECT_EQ(n, 3000u);
  line.deliver("0123456789");
  EXPECT_EQ(drain(), "0123456789");
}

TEST_F(DriverFixture, ReopenKeepsTheRingAndResetRingEmptiesIt) {
  line.deliver("abc\x13");
  ASSERT_TRUE(driver.byteAvailable());
  ASSERT_TRUE(driver.openPort(1, 1200, 0x03));
  // Counts the open in SetUp as well. The second open keeps both the unread bytes and the XOFF
  // flag.
  EXPECT_EQ(line.openCount(), 2);
  EXPECT_TRUE(driver.xoffReceived());
  EXPECT_EQ(drain(), "abc");
  line.deliver("def\x13");
  ASSERT_TRUE(driver.byteAvailable());
  driver.resetRing();
  EXPECT_FALSE(driver.byteAvailable());
  EXPECT_FALSE(driver.xoffReceived());
}

TEST_F(DriverFixture, OtherSpeedsOpenAt9600AndReadBackSo) {
  // A type local to this test, so the read-back has to be a template that works on the field names
  // and not on LineSettings alone.
  struct Record {
    uint16_t baudRate = 19200;
    uint8_t dataBits = 8, stopBits = 1, parity = 0;
  } record;
  // 19200 is not among the supported speeds, so the line runs at 9600, and the read-back replaces
  // the 19200 in the record with the real speed.
  ASSERT_TRUE(driver.openPort(1, 19200, 0x03));
  EXPECT_EQ(line.state().speed, 9600);
  driver.readBackLineSettings(record);
  EXPECT_EQ(record.baudRate, 9600);
  for (uint16_t speed : {uint16_t{300}, uint16_t{1200}, uint16_t{2400}, uint16_t{4800}, uint16_t{9600}}) {
    ASSERT_TRUE(driver.openPort(2, speed, 0x03));
    EXPECT_EQ(line.state().speed, speed);
  }
}

TEST_F(DriverFixture, FailedOpenSaysWhy) {
  line.setOpenFailure("/dev/ttyUSB7: No such file or directory");
  EXPECT_FALSE(driver.openPort(2, 2400, 0x03));
  EXPECT_FALSE(driver.portOpen());
  EXPECT_EQ(driver.openFailure(), "/dev/ttyUSB7: No such file or directory");
  driver.sendByte('x');  // a closed port takes nothing and does not hang
  EXPECT_EQ(line.sent(), "");
}

TEST_F(DriverFixture, BreakLastsEighteenTicksInsideTheNotice) {
  driver.sendBreak();
  EXPECT_EQ(notices.events, "break+break-");
  ASSERT_EQ(line.breakTimes().size(), 2u);
  // The two times are break on and break off: 18 ticks of 55 ms make 990 ms.
  EXPECT_EQ(line.breakTimes()[1] - line.breakTimes()[0], 18 * 55);
  EXPECT_FALSE(line.breakOn());
}

TEST_F(DriverFixture, CarrierFollowsTheLine) {
  // 2F8h is the usual I/O base address of COM2, hence port 2.
  driver.setPortBase(0x2F8);
  EXPECT_EQ(driver.port(), 2);
  EXPECT_TRUE(driver.carrierPresent());
  line.setCarrier(false);
  EXPECT_FALSE(driver.carrierPresent());
}

TEST_F(DriverFixture, WaitForByteWaitsUntilABytesIsDue) {
  line.deliverAt(500, "x");
  // This wait runs out at 200 ms. The next one could last until 1200 ms but ends when the byte
  // comes at 500.
  EXPECT_FALSE(driver.waitForByte(200));
  EXPECT_TRUE(driver.waitForByte(1000));
  EXPECT_GE(clock.nowMillis(), 500);
  EXPECT_LT(clock.nowMillis(), 600);
}

TEST_F(DriverFixture, FakeLinePlaysAModem) {
  line.respond("ATDT5551234\r", "\r\nCONNECT 2400\r\n", 3000);
  for (char c : std::string("ATDT5551234\r")) driver.sendByte(static_cast<uint8_t>(c));
  driver.flushOutput();
  // The answer is due 3000 ms after the command. This wait stops at 2900 ms, and the next one, of
  // up to 200 ms, passes the due time.
  EXPECT_FALSE(driver.waitForByte(2900));
  ASSERT_TRUE(driver.waitForByte(200));
  EXPECT_GE(clock.nowMillis(), 3000);
  EXPECT_EQ(drain(), "\r\nCONNECT 2400\r\n");
}

// A line with a receiver thread of its own whose far end never stops sending: each byte
// is a letter of the alphabet in turn (no XON or XOFF among them). It counts the calls that keep its own
// state going while the driver has no room.
class EndlessLine final : public Line {
 public:
  static uint8_t letter(size_t position) { return static_cast<uint8_t>('a' + position % 26); }
  bool open(uint16_t, uint8_t, std::string&) override { return true; }
  void close() override {}
  // With room it fills the whole buffer and returns at once, so the far end has data at every
  // call. A capacity of 0 is the driver's call without room: it is counted, then waits for the
  // timeout or an interrupt.
  size_t receive(uint8_t* buffer, size_t capacity, int timeoutMillis) override {
    if (capacity > 0) {
      for (size_t i = 0; i < capacity; ++i) buffer[i] = letter(sent_++);
      return capacity;
    }
    std::unique_lock lock(mutex_);
    ++idleCalls_;
    changed_.notify_all();
    // The flag keeps an interrupt that comes before the wait begins: the condition is then already
    // true and the wait ends at once. Clearing it afterwards lets one interrupt end one wait.
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMillis), [&] { return interrupted_; });
    interrupted_ = false;
    return 0;
  }
  void interruptReceive() override {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
    changed_.notify_all();
  }
  SendResult send(uint8_t, int64_t) override { return SendResult::sent; }
  bool carrier() override { return true; }
  void setBreak(bool) override {}
  bool readState(LineState&) override { return false; }

  // Waits (a few seconds at most) until the receiver has called for the line's own
  // state more than `calls` times.
  bool idleCallsPass(int calls) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return idleCalls_ > calls; });
  }
  int idleCalls() {
    std::lock_guard lock(mutex_);
    return idleCalls_;
  }

 private:
  // Used in receive alone and outside the mutex, so receive must not run in two threads at once.
  size_t sent_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  int idleCalls_ = 0;
  bool interrupted_ = false;
};

TEST(DriverWithReceiver, AFullRingStillLetsTheLineRunItsOwnStateAndLosesNothing) {
  SystemClock clock;  // the line's far end runs in real time
  auto owned = std::make_unique<EndlessLine>();
  EndlessLine& line = *owned;
  SerialDriver driver(clock, [&](int) { return std::move(owned); });
  ASSERT_TRUE(driver.openPort(1, 9600, 0x03));

  // Nobody reads: the ring and the staging queue fill, and the receiver, with no room,
  // keeps calling on the line instead of leaving it alone.
  ASSERT_TRUE(line.idleCallsPass(0));

  // Reading many times what the ring and the queue hold: every byte comes, in order,
  // and the receiver was woken for room rather than turning without it.
  const size_t total = 8 * (RxRing::capacity + StagingQueue::capacity);
  std::vector<uint8_t> got(4096);
  size_t position = 0;
  while (position < total) {
    if (!driver.waitForByte(1000)) break;
    size_t n = driver.receiveBytes(got.data(), got.size());
    for (size_t i = 0; i < n; ++i, ++position) {
      ASSERT_EQ(got[i], EndlessLine::letter(position)) << "byte " << position;
    }
  }
  EXPECT_GE(position, total);
  EXPECT_LT(line.idleCalls(), 1000) << "the receiver waits for room, it does not spin";
  driver.closePort();
}

TEST(OnlineClock, CountsHoursAndMinutesFromReset) {
  VirtualClock clock;
  // Moves the clock before the counter exists, to show that it counts from its own start and not
  // from clock zero.
  clock.advance(5000);
  OnlineClock online(clock);
  clock.advance(59'999);
  EXPECT_EQ(online.minutes(), 0);
  clock.advance(1);
  EXPECT_EQ(online.minutes(), 1);
  // One minute has already been counted, so 2 h 58 min more gives 2 h 59 min. The minutes are what
  // is left over after the full hours.
  clock.advance(2 * 3'600'000 + 58 * 60'000);
  EXPECT_EQ(online.hours(), 2);
  EXPECT_EQ(online.minutes(), 59);
  clock.advance(100 * 3'600'000LL);
  EXPECT_EQ(online.hours(), 102);  // hours are not limited
  online.reset();
  EXPECT_EQ(online.hours(), 0);
  EXPECT_EQ(online.minutes(), 0);
}

}  // namespace
}  // namespace dorv
