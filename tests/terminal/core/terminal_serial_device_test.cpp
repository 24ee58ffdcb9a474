// A serial device that goes away and comes back, in a whole terminal: a pseudo-terminal
// behind a link stands for a USB adapter; the terminal's clock is virtual and moves on
// as the loop waits, while the device's bytes come in real time.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/pty_device.h"
#include "terminal/core/terminal_rig.h"
#include "terminal/serial/port_lines.h"

namespace dorv::test {
namespace {

// An idle turn's wait: the virtual clock moves on by the whole wait, and the device's
// bytes get a moment of real time to arrive.
class StepAndLook final : public IdleWait {
 public:
  explicit StepAndLook(VirtualClock& clock) : clock_(clock) {}
  void waitForActivity(int timeoutMillis) override {
    clock_.advance(timeoutMillis);
    ::usleep(500);
  }

 private:
  VirtualClock& clock_;
};

// The notices the display was shown: the text of rows 11 to 17 at each forced refresh
// that had the serial device window up.
class NoticeWatch final : public DisplayRefresh {
 public:
  explicit NoticeWatch(const TerminalRig& rig) : rig_(rig) {}
  void refreshDisplay(bool force) override {
    if (!force || rig_.row(11).find("[ SERIAL DEVICE ]") == std::string::npos) return;
    std::string text;
    for (int r = 11; r <= 17; ++r) text += rig_.row(r).substr(29, 21) + "\n";
    if (notices.empty() || notices.back() != text) notices.push_back(text);
  }
  std::vector<std::string> notices;

 private:
  const TerminalRig& rig_;
};

struct TerminalSerialDevice : ::testing::Test {
  TerminalRig rig;
  StepAndLook wait{rig.clock};
  NoticeWatch watch{rig};
  PtyDevice device{std::filesystem::current_path() / "ttyACM-board"};

  void start(const std::string& options) {
    rig.ports = parsePortsFile("COM2 = " + device.path() + "\n" + options);
    ASSERT_TRUE(rig.ports.problems.empty()) << rig.ports.problems.front();
    rig.lines = portLines(rig.clock, rig.ports);
    rig.idleWait = &wait;
    rig.display = &watch;
    rig.config.comPort = 2;
    rig.config.logOn = true;
    ASSERT_TRUE(rig.start().running);
  }
  // Turns the loop until the condition holds; false after 5 seconds of real time.
  bool turnUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      rig.terminal->turn();
    }
    return true;
  }
  std::string log() const { return TerminalRig::read("Dorvane.Log"); }
  bool logHas(const std::string& text) const { return log().find(text) != std::string::npos; }
};

TEST_F(TerminalSerialDevice, ADeviceThatComesBackIsToldLoggedAndUsedAgain) {
  start("COM2 REOPEN = on\n");
  device.write("hello");
  ASSERT_TRUE(turnUntil([&] { return rig.row(1).starts_with("hello"); })) << rig.screenText();

  device.goAway();
  ASSERT_TRUE(turnUntil([&] { return logHas("COM2 Device Gone - " + device.path()); })) << log();
  ASSERT_FALSE(watch.notices.empty());
  EXPECT_NE(watch.notices.back().find("COM2 Device"), std::string::npos) << watch.notices.back();
  EXPECT_NE(watch.notices.back().find("Gone"), std::string::npos) << watch.notices.back();
  // The call's screen stays; the carrier goes with the device, as the loop's poll says.
  ASSERT_TRUE(turnUntil([&] { return logHas("Modem Offline"); })) << log();
  EXPECT_TRUE(rig.row(1).starts_with("hello")) << rig.screenText();
  EXPECT_FALSE(rig.terminal->call().online);
  rig.keys.pushText("lost");  // typed while it is away: dropped, no error box
  const int64_t before = rig.clock.nowMillis();
  ASSERT_TRUE(turnUntil([&] { return rig.keys.empty(); }));
  EXPECT_LT(rig.clock.nowMillis() - before, SerialDriver::sendTimeoutMillis);

  device.comeBack();
  ASSERT_TRUE(turnUntil([&] { return logHas("COM2 Device Back - " + device.path()); })) << log();
  EXPECT_NE(watch.notices.back().find("Back"), std::string::npos) << watch.notices.back();
  ASSERT_TRUE(turnUntil([&] { return rig.terminal->call().online; }));
  device.write(" again");
  ASSERT_TRUE(turnUntil([&] { return rig.row(1).starts_with("hello again"); })) << rig.screenText();
  rig.keys.pushText("k");
  ASSERT_TRUE(turnUntil([&] { return rig.keys.empty(); }));
  EXPECT_EQ(device.read(1), "k");

  // In the log: gone, then carrier lost, back, then carrier found.
  const std::string text = log();
  const auto gone = text.find("Device Gone"), offline = text.find("Modem Offline");
  const auto back = text.find("Device Back"), online = text.rfind("Modem Online");
  EXPECT_TRUE(gone < offline && offline < back && back < online && online != std::string::npos) << text;
}

}  // namespace
}  // namespace dorv::test
