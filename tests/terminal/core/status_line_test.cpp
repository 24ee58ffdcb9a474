/*
 * Checks the bottom row of the terminal screen at two levels. The first tests call the string
 * builders directly and pin exact text and padding, because the layout gives the fields fixed
 * columns. The fixture tests draw through a Console onto an in-memory Screen and read row 25 back
 * by column. Drawing must leave the terminal area, window and cursor as they were, so the fixture
 * first gives them recognisable values.
 */
#include "terminal/core/status_line.h"

#include <gtest/gtest.h>

namespace dorv {
namespace {

// Columns are 1-based and both ends count: from 1 to 43 gives 43 characters. The cast lets bytes
// above 127, such as \xB3, compare equal to the literals.
std::string rowText(const Screen& screen, int row, int from, int to) {
  std::string text;
  for (int c = from; c <= to; ++c) text.push_back(static_cast<char>(screen.charAt(c, row)));
  return text;
}

struct LineSettingsCase {
  int comPort, baudRate, parity, dataBits, stopBits;
  std::string field;
};

// Parity 0, 1 and 2 print as N, O and E. "COM2 300 N81" has 12 characters and gets four blanks,
// "COM1 2400 E71" has 13 and gets three.
TEST(StatusLine, LineSettingsAreAlwaysSixteenColumns) {
  const LineSettingsCase cases[] = {
      {2, 300, 0, 8, 1, "COM2 300 N81    "},
      {1, 2400, 2, 7, 1, "COM1 2400 E71   "},
      {4, 9600, 1, 8, 2, "COM4 9600 O82   "},
      {3, 1200, 0, 8, 1, "COM3 1200 N81   "},
  };
  for (const auto& c : cases) {
    StatusLineState state;
    state.comPort = c.comPort;
    state.baudRate = c.baudRate;
    state.parity = c.parity;
    state.dataBits = c.dataBits;
    state.stopBits = c.stopBits;
    EXPECT_EQ(statusLineSettingsField(state), c.field);
    EXPECT_EQ(statusLineSettingsField(state).size(), 16u);
  }
}

TEST(StatusLine, TheKeysFieldNamesTheScriptOrTheUploadOrTheHelpKeys) {
  StatusLineState state;
  EXPECT_EQ(statusKeysField(state), "Alt-Z - Help  F10 - Menu \xB3 ");
  state.asciiUploadRunning = true;
  EXPECT_EQ(statusKeysField(state), "Ascii Upload <ESC> Abort \xB3 ");
  state.scriptRunning = true;
  state.scriptName = "LOGIN";
  EXPECT_EQ(statusKeysField(state), "SCR: LOGIN    F9 - Stop  \xB3 ");
  // The upload flag is still set here, so with script false the upload text is measured, and with
  // script true the script's text wins over it.
  for (bool script : {false, true}) {
    state.scriptRunning = script;
    EXPECT_EQ(statusKeysField(state).size(), 27u);
  }
}

TEST(StatusLine, BbsOnlineAndClockFields) {
  EXPECT_EQ(statusBbsField("BOARD"), "BOARD    ");
  EXPECT_EQ(statusBbsField(""), "         ");
  EXPECT_EQ(statusOnlineField(true), " Online ");
  EXPECT_EQ(statusOnlineField(false), "Offline ");
  EXPECT_EQ(statusClockField(9, 5), "09:05");
  EXPECT_EQ(statusClockField(0, 0), "00:00");
  EXPECT_EQ(statusClockField(23, 59), "23:59");
}

// Parity, data bits and stop bits are not set here, so the N81 expected below comes from the
// record's defaults.
TEST(StatusLine, TheStateComesFromTheRecordAndTheCall) {
  ConfigRecord record = ConfigRecord::defaults();
  record.comPort = 2;
  record.baudRate = 300;
  CallState terminal;
  terminal.bbsName = "BOARD";
  terminal.online = true;
  const StatusLineState state = statusLineStateOf(record, terminal);
  EXPECT_EQ(statusLineSettingsField(state), "COM2 300 N81    ");
  EXPECT_EQ(statusBbsField(state.bbsName), "BOARD    ");
  EXPECT_TRUE(state.online);
}

struct StatusLineDrawTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  StatusLineState state;

  void SetUp() override {
    console.window(1, 1, 80, 24);
    console.textColor(3);
    console.gotoXY(12, 7);
    // Fills the 14-column gap between the settings and the board name with a marker character and
    // attribute, so that a stray write there shows up.
    for (int c = 44; c <= 57; ++c) screen.put(c, 25, 'u', 0x42);  // not written
    state.comPort = 1;
    state.baudRate = 2400;
    state.parity = 2;
    state.dataBits = 7;
    state.stopBits = 1;
    state.bbsName = "BOARD";
    state.online = true;
    state.clockHours = 9;
    state.clockMinutes = 5;
  }
};

// The keys field takes columns 1-27, the settings 28-43, the board 58-66, the online field 67-74
// and the clock 75-79. Column 80 is a blank whose attribute has the top bit set: 0xF0 instead of
// 0x70.
TEST_F(StatusLineDrawTest, RowTwentyFiveReadsAsTheLayoutSays) {
  const VideoBuffer before = screen.videoBuffer;
  drawStatusLine(console, state);
  EXPECT_EQ(rowText(screen, 25, 1, 43), "Alt-Z - Help  F10 - Menu \xB3 COM1 2400 E71   ");
  EXPECT_EQ(rowText(screen, 25, 44, 57), std::string(14, 'u'));
  EXPECT_EQ(rowText(screen, 25, 58, 80), "BOARD     Online 09:05 ");
  for (int c = 1; c <= 79; ++c) {
    if (c >= 44 && c <= 57) continue;
    EXPECT_EQ(screen.attrAt(c, 25), 0x70) << "column " << c;
  }
  EXPECT_EQ(screen.attrAt(50, 25), 0x42);
  EXPECT_EQ(screen.attrAt(80, 25), 0xF0);
  // Rows 1-24 are untouched: nothing scrolled.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + terminalAreaBytes, screen.videoBuffer.begin()));
}

TEST_F(StatusLineDrawTest, TheTerminalWindowColoursAndCursorComeBack) {
  drawStatusLine(console, state);
  EXPECT_EQ(console.windowTop(), 1);
  EXPECT_EQ(console.windowBottom(), 24);
  EXPECT_EQ(console.windowLeft(), 1);
  EXPECT_EQ(console.windowRight(), 80);
  // SetUp chose colour 3, so 0x0F is what drawing leaves behind, not the earlier colour.
  EXPECT_EQ(console.textAttr(), 0x0F);
  EXPECT_EQ(console.whereX(), 12);
  EXPECT_EQ(console.whereY(), 7);
  EXPECT_TRUE(screen.cursorVisible());
}

TEST_F(StatusLineDrawTest, AScriptAnOfflineModemAndNoBoard) {
  state.scriptRunning = true;
  state.scriptName = "LOGIN";
  state.online = false;
  state.bbsName = "";
  drawStatusLine(console, state);
  EXPECT_EQ(rowText(screen, 25, 1, 27), "SCR: LOGIN    F9 - Stop  \xB3 ");
  EXPECT_EQ(rowText(screen, 25, 58, 74), "         Offline ");
}

TEST_F(StatusLineDrawTest, TheClockAloneRedrawsColumnsSeventyFiveToEighty) {
  drawStatusLine(console, state);
  // A marker just left of the clock: it is lost if the redraw starts a column early.
  screen.put(74, 25, 'k', 0x70);
  drawClock(console, 12, 34);
  EXPECT_EQ(rowText(screen, 25, 74, 80), "k12:34 ");
  EXPECT_EQ(screen.attrAt(80, 25), 0xF0);
  EXPECT_EQ(console.whereX(), 12);
  EXPECT_EQ(console.whereY(), 7);
  EXPECT_EQ(console.windowBottom(), 24);
}

// "100:07" needs six cells, 75 to 80, but the last cell must end as the blank, so the 7 is not
// seen. The T in the top left corner would move if the screen scrolled.
TEST_F(StatusLineDrawTest, HoursAboveNinetyNineTakeMoreColumnsWithoutScrolling) {
  screen.put(1, 1, 'T', 0x07);
  drawClock(console, 100, 7);
  EXPECT_EQ(rowText(screen, 25, 75, 79), "100:0");
  EXPECT_EQ(screen.charAt(80, 25), ' ');
  EXPECT_EQ(screen.attrAt(80, 25), 0xF0);
  EXPECT_EQ(screen.charAt(1, 1), 'T');
}

}  // namespace
}  // namespace dorv
