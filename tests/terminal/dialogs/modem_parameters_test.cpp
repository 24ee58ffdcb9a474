/*
 * Drives the modem settings dialog with scripted keys and checks what it draws, what it hands to
 * the serial port and what it leaves in the live record. A test pushes its keys first and then
 * calls run, which opens the dialog on the fixture's windows, record and port. When the script
 * ends while the dialog still waits, KeysExhausted is thrown and the screen can be read from seen.
 */
#include "terminal/dialogs/modem_parameters.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "watched_keys.h"

namespace dorv {
namespace {

using namespace keys;

// A port that records every openPort and refuses the settings it is told to.
class FakePort final : public LinePort {
 public:
  bool openPort(int port, int speed, uint8_t lineControl) override {
    // The call is stored before the answer is worked out, so a refused attempt counts in calls
    // too. While refuseSpeed is empty, every call succeeds.
    calls.emplace_back(port, speed, lineControl);
    return !(refuseSpeed && speed == *refuseSpeed);
  }
  std::vector<std::tuple<int, int, uint8_t>> calls;
  std::optional<int> refuseSpeed;
};

struct ModemParametersTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  ScriptedKeys script;
  testing::SeenScreen seen;
  // The key source needs the window library, and the library needs the keyboard built on that
  // source. This pointer breaks the circle: it starts null and the constructor sets it once
  // windows exists.
  const WindowLibrary* watched = nullptr;
  testing::WatchedKeys source{script, screen, watched, seen};
  Keyboard keyboard{source};
  VirtualClock clock;
  WindowLibrary windows{console, keyboard, clock};
  ConfigRecord live = ConfigRecord::defaults();
  FakePort port;

  ModemParametersTest() {
    watched = &windows;
    console.window(1, 1, screenColumns, 24);
    screen.cursorColumn = 7;
    screen.cursorRow = 9;
  }
  void press(std::initializer_list<KeyWord> words) {
    for (KeyWord k : words) script.push(k);
  }
  ModemParametersResult run() { return runModemParameters(windows, live, port); }
};

TEST_F(ModemParametersTest, EscAtOnceReprogramsThePortWithTheSameSettings) {
  press({esc});
  EXPECT_EQ(run(), ModemParametersResult::accepted);
  ASSERT_EQ(port.calls.size(), 1u);
  EXPECT_EQ(port.calls[0], std::make_tuple(1, 1200, uint8_t{0x03}));
  EXPECT_EQ(live.encode(), ConfigRecord::defaults().encode());
  EXPECT_EQ(windows.saveDepth(), 0);
  EXPECT_EQ(screen.cursorColumn, 7);
  EXPECT_EQ(screen.cursorRow, 9);
  EXPECT_TRUE(screen.cursorVisible());
}

TEST_F(ModemParametersTest, AcceptedSettingsReachTheLiveRecordOnly) {
  live.userName = "kept";
  // The first two rights take port 1 to 2 and, one line down, 1200 to 2400. The left takes 8 data
  // bits to 7, and the last two rights set the stop bits and parity.
  press({right, down, right, down, left, down, right, down, right, esc});
  EXPECT_EQ(run(), ModemParametersResult::accepted);
  ASSERT_EQ(port.calls.size(), 1u);
  EXPECT_EQ(port.calls[0], std::make_tuple(2, 2400, uint8_t{0x02 + 0x04 + 0x08}));
  EXPECT_EQ(live.comPort, 2);
  EXPECT_EQ(live.baudRate, 2400);
  EXPECT_EQ(live.dataBits, 7);
  EXPECT_EQ(live.stopBits, 2);
  EXPECT_EQ(live.parity, 1);
  EXPECT_EQ(live.userName, "kept");
}

TEST_F(ModemParametersTest, RefusedSettingsShowTheNoticeAndPutThePortBack) {
  port.refuseSpeed = 9600;
  // Two lefts from 1200 end on 9600, because the choice wraps round at the low end of the line.
  press({down, left, left, esc});
  EXPECT_THROW(run(), KeysExhausted) << "the notice waits for a key";
  EXPECT_EQ(seen.text(32, 9, 17), "[ I L L E G A L ]");
  EXPECT_EQ(seen.text(22, 11, 26), " - Illegal Modem Set UP - ");
  EXPECT_EQ(seen.text(22, 13, 17), " <Esc> - Continue");
  ASSERT_EQ(port.calls.size(), 2u);
  EXPECT_EQ(std::get<1>(port.calls[0]), 9600);
  EXPECT_EQ(port.calls[1], std::make_tuple(1, 1200, uint8_t{0x03})) << "the live settings again";
  EXPECT_EQ(live.baudRate, 1200);

  port.calls.clear();
  // The same keys again, with one more to dismiss the notice, so this time run returns. The save
  // depth of 0 below also covers the run that was cut short by the exception.
  press({down, left, left, esc, 'x'});
  EXPECT_EQ(run(), ModemParametersResult::refused);
  EXPECT_EQ(live.encode(), ConfigRecord::defaults().encode());
  EXPECT_EQ(windows.saveDepth(), 0);
}

TEST_F(ModemParametersTest, TheDialogShowsTheLinesWithItsOwnEscHelp) {
  // No Esc follows, so the dialog is still open when the keys run out and the port must not have
  // been touched.
  press({down});
  EXPECT_THROW(run(), KeysExhausted);
  EXPECT_EQ(seen.text(30, 5, 19), "[ CONFIGURE MODEM ]");
  // Window from column 12, row 5.
  EXPECT_EQ(seen.text(14, 6, 35), " Communication Port.........1 2 3 4");
  EXPECT_EQ(seen.charAt(13, 8), 175) << "the marker on the speed line";
  EXPECT_EQ(seen.attrAt(13 + 34, 8), windows.palette().capital()) << "1200";
  EXPECT_EQ(seen.text(13, 19, 28), "              <Esc> - Finish");
  EXPECT_TRUE(port.calls.empty());
}

}  // namespace
}  // namespace dorv
