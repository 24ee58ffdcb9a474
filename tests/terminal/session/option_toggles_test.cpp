/*
 * Runs the option toggles against recording windows and a recording log. A toggle flips one flag
 * in CallState or ConfigRecord, shows the new state in a popup for 18 ticks and logs it while
 * logOn is set; the colour toggle also switches the ScreenWriter. One table-driven test calls each
 * toggle twice, and the others cover the order of the log lines, a log that is off, and the effect
 * on received text.
 */
#include "terminal/session/option_toggles.h"

#include <gtest/gtest.h>

#include <functional>

#include "recording_windows.h"

namespace dorv {
namespace {

// The toggles work on the members above them, which must therefore be declared first. Tests may
// still change config afterwards: logOn is looked at when a toggle runs, not when the toggles are
// built.
struct OptionTogglesTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  CallState state;
  ConfigRecord config;
  RecordingWindows windows;
  RecordingLog log;
  ScreenWriter writer{console};
  OptionToggles toggles{state, config, windows, log, writer};

  OptionTogglesTest() { config.logOn = true; }
};

struct ToggleCase {
  const char* name;
  std::function<void(OptionToggles&)> run;
  // Gives the live flag inside the fixture, so the test can set it as well as read it. The lambdas
  // in the table spell out bool& because a deduced return type would drop the reference.
  std::function<bool&(OptionTogglesTest&)> flag;
  std::vector<std::string> windowOn;  // what the first toggle (to On) shows
  std::string logOn, logOff;
};

TEST_F(OptionTogglesTest, EachToggleShowsItsWindowAndLogsTheNewState) {
  const ToggleCase cases[] = {
      {"doorway", &OptionToggles::toggleDoorway, [](OptionTogglesTest& t) -> bool& { return t.state.doorwayMode; },
       {"popup 30,11-51,17 [ DOORWAY ]", "hideCursor", "write 4,3 'Doorway is now '", "select 11,5 'On'"},
       "Doorway Turned On", "Doorway Turned Off"},
      {"echo", &OptionToggles::toggleLocalEcho, [](OptionTogglesTest& t) -> bool& { return t.state.localEcho; },
       {"popup 30,11-46,17 [ ECHO ]", "hideCursor", "write 4,3 'Local Echo'", "select 8,5 'On'"},
       "Local Echo Turned On", "Local Echo Turned Off"},
      {"auto transfer", &OptionToggles::toggleAutoTransfer,
       [](OptionTogglesTest& t) -> bool& { return t.config.autoDownloads; },
       {"popup 29,11-47,17 [ AUTO TRANSFER ]", "hideCursor", "write 4,3 'Auto Transfer'", "select 8,5 'On'"},
       "Auto Transfer Turned On", "Auto Transfer Turned Off"},
      {"colour", &OptionToggles::toggleSuppressColor,
       [](OptionTogglesTest& t) -> bool& { return t.config.suppressColor; },
       {"popup 30,11-50,17 [ COLOR ]", "hideCursor", "write 4,3 'Suppress Color'", "select 10,5 'On'"},
       "Suppress Color Turned On", "Suppress Color Turned Off"},
      {"sound", &OptionToggles::toggleSound, [](OptionTogglesTest& t) -> bool& { return t.config.soundsOn; },
       {"popup 35,9-54,15 [ SOUND ]", "hideCursor", "write 4,3 'Terminal Sound'", "select 8,5 'On'"},
       "Sound Turned On", "Sound Turned Off"},
      {"autobaud", &OptionToggles::toggleAutoBaudChange,
       [](OptionTogglesTest& t) -> bool& { return t.config.autoBaudChange; },
       {"popup 30,11-55,17 [ AUTOBAUD CHANGE ]", "hideCursor", "write 5,3 ' AutoBaud Change'", "select 12,5 'On'"},
       "Auto Baud Change Turned On", "Auto Baud Change Turned Off"},
  };
  for (const auto& c : cases) {
    windows.transcript.clear();
    log.lines.clear();
    bool& flag = c.flag(*this);
    // Forced to false so that the first run turns the option on, whatever its default is.
    flag = false;
    c.run(toggles);
    EXPECT_TRUE(flag) << c.name;
    std::vector<std::string> expected = c.windowOn;
    // The closing steps are the same for each option, so the table lists only the four lines
    // before them.
    expected.insert(expected.end(), {"wait 18", "showCursor", "restore"});
    EXPECT_EQ(windows.transcript, expected) << c.name;

    windows.transcript.clear();
    c.run(toggles);
    EXPECT_FALSE(flag) << c.name;
    // expected[3] is the line that shows the state, such as "select 11,5 'On'". Cutting it at the
    // last space leaves "select 11,5", so 'Off' has to appear at the very same place.
    EXPECT_TRUE(windows.saw(expected[3].substr(0, expected[3].rfind(' ')) + " 'Off'")) << c.name;
    EXPECT_EQ(log.lines, (std::vector<std::string>{c.logOn, c.logOff})) << c.name;
    // Zero means that each popup opened was also taken down again.
    EXPECT_EQ(windows.depth, 0) << c.name;
  }
}

TEST_F(OptionTogglesTest, SoundOffAndOnAgainLogsBothInOrder) {
  config.soundsOn = true;
  toggles.toggleSound();
  toggles.toggleSound();
  EXPECT_TRUE(config.soundsOn);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Sound Turned Off", "Sound Turned On"}));
}

TEST_F(OptionTogglesTest, WithTheLogOffNothingIsLoggedButTheWindowsStillShow) {
  config.logOn = false;
  toggles.toggleSound();
  toggles.toggleDoorway();
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(windows.saw("popup 35,9-54,15 [ SOUND ]"));
  EXPECT_TRUE(windows.saw("popup 30,11-51,17 [ DOORWAY ]"));
}

TEST_F(OptionTogglesTest, TheColourToggleReachesTheScreenWriter) {
  console.window(1, 1, 80, 24);
  toggles.toggleSuppressColor();
  EXPECT_TRUE(writer.colorSuppressed());
  // The escape sequence is fed one byte at a time, so the writer has to keep its place in it
  // between calls.
  for (char c : std::string("\x1B[31mA")) writer.writeReceived(static_cast<uint8_t>(c));
  EXPECT_EQ(screen.attrAt(1, 1), 0x07) << "red is ignored while colour is suppressed";

  toggles.toggleSuppressColor();
  EXPECT_FALSE(writer.colorSuppressed());
  for (char c : std::string("\x1B[31mB")) writer.writeReceived(static_cast<uint8_t>(c));
  // The sequences take up no cell: 'A' filled column 1 and 'B' follows in column 2, now in red on
  // black, 0x04.
  EXPECT_EQ(screen.charAt(2, 1), 'B');
  EXPECT_EQ(screen.attrAt(2, 1), 0x04);
}

}  // namespace
}  // namespace dorv
