/*
 * Checks the ready-made help image cell by cell, then runs the help screen on a virtual clock. The
 * image tests read helpImage() directly and need no terminal. The others share a fixture with a
 * filled screen and use a key source that stays idle for a set number of waits before it gives its
 * one key. showHelpScreen() thus runs to its end without real time passing, and the last test
 * passes the same keyboard on to KeyboardDispatch to see what was left in it.
 */
#include "terminal/core/help_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/core/keyboard_dispatch.h"
#include "recording_commands.h"
#include "support/status_redraw_counter.h"

namespace dorv {
namespace {

// Keys that come only after the help screen has waited a given number of times; each
// wait moves the virtual clock on by the time asked for.
class LateKeys final : public KeySource {
 public:
  LateKeys(VirtualClock& clock, int idleWaits, KeyWord key) : clock_(clock), idle_(idleWaits), key_(key) {}
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    if (!pending_) return std::nullopt;
    if (idle_ > 0) {
      --idle_;
      // The clock moves before onIdle is called, but the help screen has had no chance to redraw,
      // so the callback sees what was drawn before this wait. A call without a timeout uses up an
      // idle turn and leaves the clock where it is.
      clock_.advance(timeoutMillis > 0 ? timeoutMillis : 0);
      if (onIdle) onIdle();
      return std::nullopt;
    }
    pending_ = false;
    return key_;
  }
  std::function<void()> onIdle;

 private:
  VirtualClock& clock_;
  int idle_;
  KeyWord key_;
  bool pending_ = true;
};

std::string cells(const Screen& screen, int row, int from, int to) {
  std::string text;
  for (int c = from; c <= to; ++c) text.push_back(static_cast<char>(screen.charAt(c, row)));
  return text;
}

uint8_t imageChar(int column, int row) { return helpImage()[Screen::offsetOf(column, row)]; }
// A cell is two bytes, the character and then its attribute, hence the one added to the offset.
uint8_t imageAttr(int column, int row) { return helpImage()[Screen::offsetOf(column, row) + 1]; }
std::string imageText(int row, int from, int to) {
  std::string text;
  for (int c = from; c <= to; ++c) text.push_back(static_cast<char>(imageChar(c, row)));
  return text;
}

TEST(HelpImage, TheTitleFrameInWhiteOnBlue) {
  EXPECT_EQ(imageChar(3, 1), 0xD5);
  EXPECT_EQ(imageChar(4, 1), 0xCD);
  EXPECT_EQ(imageChar(77, 1), 0xB8);
  EXPECT_EQ(imageChar(3, 4), 0xD4);
  EXPECT_EQ(imageChar(77, 4), 0xBE);
  EXPECT_EQ(imageChar(3, 2), 0xB3);
  EXPECT_EQ(imageChar(77, 3), 0xB3);
  // Columns 4 to 76 are 73 cells: 6 shaded, 61 of title text and 6 shaded again, so a new title
  // must fill the same width.
  EXPECT_EQ(imageText(2, 4, 76),
            std::string(6, '\xB0') + "  DorvTerm Ver. 1.21  - Fast menus terminal for BBS Systems  " +
                std::string(6, '\xB0'));
  EXPECT_EQ(imageText(3, 4, 9), std::string(6, '\xB0'));
  EXPECT_EQ(imageText(3, 71, 76), std::string(6, '\xB0'));
  for (int row = 1; row <= 4; ++row) {
    for (int column = 3; column <= 77; ++column) ASSERT_EQ(imageAttr(column, row), 0x1F) << column << "," << row;
    for (int column : {1, 2, 78, 79, 80}) {
      EXPECT_EQ(imageChar(column, row), ' ');
      EXPECT_EQ(imageAttr(column, row), 0x01);
    }
  }
}

TEST(HelpImage, BlankRowsAroundTheList) {
  for (int row : {5, 22, 23, 24})
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(imageChar(column, row), ' ');
      ASSERT_EQ(imageAttr(column, row), row == 24 ? 0x0F : 0x01) << column << "," << row;
    }
}

struct EntryCase {
  int row;
  int keyColumn;
  std::string key;
  std::string text;
};

TEST(HelpImage, KeyNamesDotsAndDescriptions) {
  const EntryCase cases[] = {
      {6, 4, "Alt-A", "Toggle Auto Transfer"},    {6, 45, "Alt-Q", "Color Suppress"},
      {7, 4, "Alt-B", "Change BBS File"},         {12, 45, "Alt-W", "Password (connect only)"},
      {15, 45, "Alt-=", "Toggle DoorWay mode"},   {16, 45, "F9", "Run/Terminate Script"},
      {17, 45, "F10", "Pull Down Menu"},          {18, 4, "Alt-M", "Macroes"},
      {20, 45, "Ctrl-End", "Send Break Signal"},  {21, 4, "Alt-P", "Set Modem Parameters"},
  };
  for (const auto& c : cases) {
    // The description starts 11 columns after the start of the key name and dots fill the gap:
    // Alt-A at column 4 ends at 8, the dots run from 9 to 14 and the text starts at 15.
    const int keyEnd = c.keyColumn + static_cast<int>(c.key.size()) - 1;
    const int textColumn = c.keyColumn + 11;
    EXPECT_EQ(imageText(c.row, c.keyColumn, keyEnd), c.key);
    for (int column = c.keyColumn; column <= keyEnd; ++column) EXPECT_EQ(imageAttr(column, c.row), 0x0F);
    for (int column = keyEnd + 1; column < textColumn; ++column) {
      EXPECT_EQ(imageChar(column, c.row), 0xFA) << c.key << " column " << column;
      EXPECT_EQ(imageAttr(column, c.row), 0x01);
    }
    EXPECT_EQ(imageText(c.row, textColumn, textColumn + static_cast<int>(c.text.size()) - 1), c.text);
    // Blanks between the words keep the background's 0x01; the other characters get 0x0B.
    for (std::size_t i = 0; i < c.text.size(); ++i)
      EXPECT_EQ(imageAttr(textColumn + static_cast<int>(i), c.row), c.text[i] == ' ' ? 0x01 : 0x0B)
          << c.text << " at " << i;
    EXPECT_EQ(imageAttr(c.keyColumn - 1, c.row), 0x01);
  }
  // The right halves of rows 7 and 21 are empty.
  for (int row : {7, 21})
    for (int column = 40; column <= 80; ++column) {
      EXPECT_EQ(imageChar(column, row), ' ');
      EXPECT_EQ(imageAttr(column, row), 0x01);
    }
}

struct HelpScreenTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  VirtualClock clock;
  StatusRedrawCounter statusLine;

  HelpScreenTest() {
    // Years in std::tm count from 1900 and months from 0, so this is 31 December 2026, two seconds
    // before midnight. A wait of three seconds then turns over the time, day, month and year.
    std::tm start{};
    start.tm_year = 126;
    start.tm_mon = 11;
    start.tm_mday = 31;
    start.tm_hour = 23;
    start.tm_min = 59;
    start.tm_sec = 58;
    clock.setLocalStart(start);
    console.window(1, 1, 80, 24);
    // Each area gets its own fill, x above and s on the status line, so a cell that is not put
    // back, or is overwritten by mistake, shows up.
    for (int row = 1; row <= 24; ++row)
      for (int column = 1; column <= 80; ++column) screen.put(column, row, 'x', 0x07);
    for (int column = 1; column <= 80; ++column) screen.put(column, 25, 's', 0x70);
    console.gotoXY(7, 9);
  }
};

TEST_F(HelpScreenTest, TheClockRunsUntilAKeyAndTheTerminalComesBack) {
  LateKeys late(clock, 30, 'q');  // 30 waits of 100 ms: 3 seconds
  Keyboard keyboard(late);
  WindowLibrary windows(console, keyboard, clock);
  HelpScreen help(windows, clock, statusLine);
  const VideoBuffer before = screen.videoBuffer;
  std::vector<std::string> shown;
  bool imageShown = true, cursorHidden = true;
  // The flags are joined with && over the waits, so one wrong picture during any of them fails the
  // checks made after the screen has closed.
  late.onIdle = [&] {
    shown.push_back(cells(screen, 25, 1, 24));
    imageShown = imageShown && std::equal(helpImage().begin(), helpImage().end(), screen.videoBuffer.begin());
    cursorHidden = cursorHidden && !screen.cursorVisible();
  };

  help.showHelpScreen();

  ASSERT_EQ(shown.size(), 30u);
  EXPECT_EQ(shown.front(), " 23:59:58   12/31/2026  ");
  // Entry 20 is taken with the clock at 2100 ms but shows the time drawn at 2000, just past
  // midnight. Entry 19 shows the one drawn at 1900, still 23:59:59.
  EXPECT_EQ(shown[20], " 00:00:00   01/01/2027  ");  // seen during the 21st wait, 2 s on
  EXPECT_EQ(shown[19], " 23:59:59   12/31/2026  ");
  EXPECT_TRUE(imageShown);
  EXPECT_TRUE(cursorHidden);
  for (int column = 1; column <= 24; ++column) EXPECT_EQ(screen.attrAt(column, 25), 0x70);
  EXPECT_EQ(cells(screen, 25, 25, 80), std::string(56, 's')) << "the rest of the status line stays";

  // Rows 1-24 come back; the status line is redrawn by its owner.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + terminalAreaBytes, screen.videoBuffer.begin()));
  EXPECT_EQ(statusLine.lines, 1);
  EXPECT_EQ(screen.cursorColumn, 7);
  EXPECT_EQ(screen.cursorRow, 9);
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_FALSE(keyboard.keyPressed()) << "the key is taken, not acted on";
}

TEST_F(HelpScreenTest, WaitingLetsTheDisplayCatchUpWithoutSpinning) {
  LateKeys late(clock, 10, 'q');
  Keyboard keyboard(late);
  struct CountedRefreshes final : DisplayRefresh {
    int forced = 0;
    void refreshDisplay(bool force) override { forced += force ? 1 : 0; }
  } display;
  WindowLibrary windows(console, keyboard, clock, display);
  HelpScreen help(windows, clock, statusLine);
  help.showHelpScreen();
  // Ten empty waits and the one that brings the key make 11 forced refreshes.
  EXPECT_EQ(display.forced, 11);
  // Giving the key costs no time. A loop that polled without a timeout would use up the idle turns
  // and leave the clock short of this sum.
  EXPECT_EQ(clock.nowMillis(), 10 * HelpScreen::refreshMillis);
}

// The help screen takes just the first half of an extended key. The source gives its key once, so
// the H sent below can only come from the scan code still held in the Keyboard.
TEST_F(HelpScreenTest, AnExtendedKeyLeavesItsScanCodeForTheBoard) {
  LateKeys late(clock, 0, keys::up);
  Keyboard keyboard(late);
  WindowLibrary windows(console, keyboard, clock);
  HelpScreen help(windows, clock, statusLine);
  help.showHelpScreen();

  // The next key the main loop reads is the scan code 48h, an ordinary "H".
  struct Line final : ByteSink {
    std::string bytes;
    void sendByte(uint8_t b) override { bytes.push_back(static_cast<char>(b)); }
  } line;
  CallState state;
  state.online = true;
  ConfigRecord config;
  RecordingCommands commands;
  KeyboardDispatch dispatch(state, config, keyboard, line, console, commands);
  ASSERT_TRUE(keyboard.keyPressed());
  const KeyOutcome outcome = dispatch.handleKey();
  EXPECT_EQ(line.bytes, "H");
  EXPECT_EQ(outcome.scanCode, 0);
}

}  // namespace
}  // namespace dorv
