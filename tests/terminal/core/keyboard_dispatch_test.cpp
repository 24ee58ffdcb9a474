/*
 * Presses keys one at a time through KeyboardDispatch and checks which commands are called, which
 * bytes are sent and what the outcome reports. A key goes into the scripted source, the Keyboard
 * reads it from there, and handleKey() decides between command, byte sequence and plain character.
 * Recorders take the place of the commands and the line. The tests change the call state and
 * configuration after the dispatcher is built, so it has to see those changes at the next key.
 */
#include "terminal/core/keyboard_dispatch.h"

#include "platform/pc/scan_codes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "recording_commands.h"
#include "support/recording_line.h"
#include "terminal/ansi/screen_writer.h"

namespace dorv {
namespace {

struct DispatchTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  CallState state;
  ConfigRecord config;
  ScriptedKeys keys;
  Keyboard keyboard{keys};
  RecordingLine line;
  ScreenWriter writer{console};  // only to see that the emulator is left alone
  RecordingCommands commands;
  // Members are built in the order they are declared, and the dispatcher is given the ones above
  // it, so it must come after them.
  KeyboardDispatch dispatch{state, config, keyboard, line, console, commands};

  DispatchTest() { console.window(1, 1, 80, 24); }

  KeyOutcome last;

  void press(KeyWord key) {
    keys.push(key);
    last = dispatch.handleKey();
  }
};

// Used for the cursor and function keys too, not just for those pressed with Alt.
constexpr KeyWord alt(uint8_t scan) { return extendedKey(scan); }

struct CommandCase {
  const char* name;
  KeyWord key;
  std::vector<std::string> calls;
  uint8_t lastScanCode;
};

TEST_F(DispatchTest, EveryCommandKeyReachesItsCommand) {
  // F9 and F10 report scan::none in place of their own code, while the other commands report
  // theirs. The last row has no command and still reports its code.
  const CommandCase cases[] = {
      {"Alt-=", alt(scan::altEquals), {"doorwayMode"}, 0x83},
      {"Ctrl-Home", alt(scan::ctrlHome), {"swapScheme"}, 0x77},
      {"Ctrl-End", alt(scan::ctrlEnd), {"sendBreak"}, 0x75},
      {"F9", alt(scan::f9), {"executeScript"}, scan::none},
      {"Alt-B", alt(scan::altB), {"changeBbs"}, 0x30},
      {"Alt-D", alt(scan::altD), {"dialingDirectory"}, 0x20},
      {"F10", alt(scan::f10), {"mainMenu"}, scan::none},
      {"Alt-G", alt(scan::altG), {"editConfiguration"}, 0x22},
      {"Alt-K", alt(scan::altK), {"backScroll"}, 0x25},
      {"Alt-L", alt(scan::altL), {"manualDial"}, 0x26},
      {"Alt-Y", alt(scan::altY), {"chat"}, 0x15},
      {"Alt-A", alt(scan::altA), {"autoTransfer"}, 0x1E},
      {"Alt-F", alt(scan::altF), {"tagFiles"}, 0x21},
      {"Alt-V", alt(scan::altV), {"sendNextTaggedFile"}, 0x2F},
      {"Alt-T", alt(scan::altT), {"autoBaudChange"}, 0x14},
      {"Alt-N", alt(scan::altN), {"answerString"}, 0x31},
      {"Alt-Q", alt(scan::altQ), {"suppressColor"}, 0x10},
      {"Alt-O", alt(scan::altO), {"initString"}, 0x18},
      {"Alt-M", alt(scan::altM), {"editMacros"}, 0x32},
      {"Alt-P", alt(scan::altP), {"modemParameters"}, 0x19},
      {"PgDn", alt(scan::pgDn), {"download"}, 0x51},
      {"PgUp", alt(scan::pgUp), {"upload"}, 0x49},
      {"Alt-I", alt(scan::altI), {"screenImage"}, 0x17},
      {"Alt-1", alt(scan::alt1), {"sendMacro"}, 0x78},
      {"Alt-5", alt(scan::alt5), {"sendMacro"}, 0x7C},
      {"Alt-9", alt(scan::alt9), {"sendMacro"}, 0x80},
      {"Alt-0", alt(scan::alt0), {"sendMacro"}, 0x81},
      {"Alt-H", alt(scan::altH), {"hangUp"}, 0x23},
      {"Alt-E", alt(scan::altE), {"localEcho"}, 0x12},
      {"Alt-U", alt(scan::altU), {"switchCapture"}, 0x16},
      {"Alt-S", alt(scan::altS), {"terminalSounds"}, 0x1F},
      {"Alt-Z", alt(scan::altZ), {"helpScreen"}, 0x2C},
      {"Alt-J", alt(scan::altJ), {"shell"}, 0x24},
      {"Alt-X", alt(scan::altX), {"quit"}, 0x2D},
      {"Alt-W", alt(scan::altW), {"sendPassword"}, 0x11},
      {"Alt-C", alt(scan::altC), {"clearScreen"}, 0x2E},
      {"Alt-R", alt(scan::altR), {"screenTimeStamps"}, 0x13},
      {"Alt--: no command", alt(scan::altMinus), {}, scan::altMinus},
  };
  for (const auto& c : cases) {
    commands.calls.clear();
    press(c.key);
    EXPECT_EQ(commands.calls, c.calls) << c.name;
    EXPECT_EQ(last.scanCode, c.lastScanCode) << c.name;
    EXPECT_EQ(last.typedChar, 0) << c.name;
  }
  EXPECT_EQ(line.bytes, "") << "off line no command key sends anything";
}

struct SequenceCase {
  const char* name;
  KeyWord key;
  const char* bytes;
};

TEST_F(DispatchTest, OnLineTheCursorAndFunctionKeysSendTheirSequences) {
  state.online = true;
  // Ctrl-PgDn sends two sequences in one go, cursor home and then clear screen. An empty string
  // means that nothing may go out.
  const SequenceCase cases[] = {
      {"Home", alt(scan::home), "\x1B[H"},
      {"End", alt(scan::end), "\x1B[K"},
      {"Up", alt(scan::up), "\x1B[A"},
      {"Left", alt(scan::left), "\x1B[D"},
      {"Right", alt(scan::right), "\x1B[C"},
      {"Down", alt(scan::down), "\x1B[B"},
      {"Ctrl-PgDn", alt(scan::ctrlPgDn), "\x1B[H\x1B[2J"},
      {"Ctrl-Home", alt(scan::ctrlHome), "\x1B[L"},  // after the swap-scheme choice
      {"Ctrl-PgUp", alt(scan::ctrlPgUp), "\x1B[M"},
      {"Del", alt(scan::del), "\x7F"},
      {"F1", alt(scan::f1), "\x1BOP"},
      {"F2", alt(scan::f2), "\x1BOQ"},
      {"F3", alt(scan::f3), "\x1BOw"},
      {"F4", alt(scan::f4), "\x1BOx"},
      {"F5", alt(scan::f5), "\x1BOt"},
      {"F6", alt(scan::f6), "\x1BOu"},
      {"F7", alt(scan::f7), "\x1BOq"},
      {"F8", alt(scan::f8), "\x1BOr"},
      {"F9", alt(scan::f9), ""},   // a command: leaves 255, nothing is sent
      {"F10", alt(scan::f10), ""},  // the main menu, the same
      {"Shift-F1", alt(scan::shiftF1), "\x1BOR"},
      {"Shift-F2", alt(scan::shiftF2), "\x1BOS"},
      {"Shift-F3", alt(scan::shiftF3), "\x1BOy"},
      {"Shift-F4", alt(scan::shiftF4), "\x1BOm"},
      {"Shift-F5", alt(scan::shiftF5), "\x1BOv"},
      {"Shift-F6", alt(scan::shiftF6), "\x1BOl"},
      {"Shift-F7", alt(scan::shiftF7), "\x1BOs"},
      {"Shift-F8", alt(scan::shiftF8), "\x1BOM"},
      {"Shift-F9", alt(scan::shiftF9), "\x1BOn"},
      {"Shift-F10", alt(scan::shiftF10), "\x1BOM"},
      {"Ins", alt(scan::ins), "\x16"},
      {"Ctrl-Left (no sequence)", alt(scan::ctrlLeft), ""},
      {"Alt-H (a command only)", alt(scan::altH), ""},
  };
  for (const auto& c : cases) {
    line.bytes.clear();
    press(c.key);
    EXPECT_EQ(line.bytes, c.bytes) << c.name;
  }
}

TEST_F(DispatchTest, CtrlHomeRunsTheSwapChoiceBeforeItsSequenceGoesOut) {
  state.online = true;
  // The start value differs from the empty string expected below, so the test also fails if the
  // command is never called.
  std::string sentDuringMenu = "unset";
  commands.onCall = [&](const std::string& call) {
    if (call == "swapScheme") sentDuringMenu = line.bytes;
  };
  press(alt(scan::ctrlHome));
  EXPECT_EQ(sentDuringMenu, "");
  EXPECT_EQ(line.bytes, "\x1B[L");
}

TEST_F(DispatchTest, OffLineTheCursorKeysSendNothing) {
  press(keys::up);
  press(keys::f1);
  press(keys::del);
  EXPECT_EQ(line.bytes, "");
  EXPECT_TRUE(commands.calls.empty());
}

// The h goes out off line, the i and the Enter on line: plain characters do not depend on the
// connection as the cursor keys' sequences do. The last two checks see the outcome of the Enter
// alone.
TEST_F(DispatchTest, TypedCharactersGoOutOnAndOffLine) {
  keys.pushText("hi\r");
  last = dispatch.handleKey();
  state.online = true;
  last = dispatch.handleKey();
  last = dispatch.handleKey();
  EXPECT_EQ(line.bytes, "hi\r");
  EXPECT_EQ(last.scanCode, 0);
  EXPECT_EQ(last.typedChar, '\r');
}

TEST_F(DispatchTest, DoorwayModeSendsScanCodesAndKeepsOnlyAltEqualsAsACommand) {
  state.doorwayMode = true;
  state.online = true;
  // Extended keys go out as their bare scan code, so Up is the single byte 48h and not an escape
  // sequence; a plain letter goes out unchanged.
  const SequenceCase cases[] = {
      {"Up", keys::up, "\x48"},
      {"F1", keys::f1, "\x3B"},
      {"Alt-X", alt(scan::altX), "\x2D"},
      {"Alt-H", alt(scan::altH), "\x23"},
      {"F10", alt(scan::f10), "\x44"},
      {"Ctrl-Home", alt(scan::ctrlHome), "\x77"},
      {"a", 'a', "a"},
  };
  for (const auto& c : cases) {
    line.bytes.clear();
    press(c.key);
    EXPECT_EQ(line.bytes, c.bytes) << c.name;
    EXPECT_EQ(last.scanCode, 0) << c.name << ": the main loop must not see Alt-X";
  }
  EXPECT_TRUE(commands.calls.empty());

  line.bytes.clear();
  // The toggle must still work here, or the keyboard could not lead out of the mode again. It
  // sends no byte to the board.
  press(alt(scan::altEquals));
  EXPECT_EQ(commands.calls, (std::vector<std::string>{"doorwayMode"}));
  EXPECT_EQ(line.bytes, "");
  EXPECT_EQ(last.scanCode, 0x83);
}

// In normal mode an off-line cursor key sends nothing; here the scan code 48h, an H, goes out
// without a connection.
TEST_F(DispatchTest, DoorwayScanCodesAreSentOffLineToo) {
  state.doorwayMode = true;
  press(keys::up);
  EXPECT_EQ(line.bytes, "H");
}

TEST_F(DispatchTest, AHotKeyRunsItsProgramAndStillSendsTheControlByte) {
  config.hotKeyLetters = {'D', 'X'};
  config.hotKeyCommands = {"first.sh", "second.sh"};
  // The low byte is the control character, the letter less 40h: D is 44h, so Ctrl-D is 04h. Ctrl-X
  // has 2Dh in its high byte, the scan code of Alt-X, yet must be handled as the character 18h.
  press(0x2004);  // Ctrl-D
  press(0x2D18);  // Ctrl-X
  press(0x1E01);  // Ctrl-A: no hot key
  EXPECT_EQ(commands.calls, (std::vector<std::string>{"hotKeyProgram 0", "hotKeyProgram 1"}));
  EXPECT_EQ(line.bytes, "\x04\x18\x01");
}

TEST_F(DispatchTest, BothHotKeysOnOneLetterRunBothPrograms) {
  config.hotKeyLetters = {'E', 'E'};
  config.hotKeyCommands = {"one", "two"};
  // Ctrl-E is 05h and matches both settings. A match on the first must not end the search, and the
  // byte still goes out just once.
  press(0x1205);
  EXPECT_EQ(commands.calls, (std::vector<std::string>{"hotKeyProgram 0", "hotKeyProgram 1"}));
  EXPECT_EQ(line.bytes, "\x05");
}

TEST_F(DispatchTest, UnassignedHotKeysRunNothing) {
  config.hotKeyLetters = {0, 0};
  // The words 1 to 26 are Ctrl-A to Ctrl-Z, and a letter of 0 must match none of them. Enter is
  // among them as 13, so the count of 26 also relies on Enter sending a single byte.
  for (KeyWord k = 1; k <= 26; ++k) press(k);
  EXPECT_TRUE(commands.calls.empty());
  EXPECT_EQ(line.bytes.size(), 26u);
}

TEST_F(DispatchTest, LocalEchoShowsAnEscAsItsGlyph) {
  state.localEcho = true;
  console.gotoXY(10, 5);
  press(keys::esc);
  press('A');
  // The literal is split because a hex escape takes in all the hex digits that follow it, and A is
  // one.
  EXPECT_EQ(line.bytes, "\x1B" "A");
  EXPECT_EQ(screen.charAt(10, 5), 0x1B);
  EXPECT_EQ(screen.charAt(11, 5), 'A');
  // The ESC takes up a cell like the letter does, so two keys move the cursor from column 10 to
  // 12.
  EXPECT_EQ(console.whereX(), 12);
  EXPECT_EQ(writer.escapeBuffer(), "") << "the emulator never saw the ESC";
}

TEST_F(DispatchTest, WithoutLocalEchoTheScreenStays) {
  // Comparing the whole buffer catches a change to any cell's character or attribute; the cursor
  // is not part of the check.
  const VideoBuffer before = screen.videoBuffer;
  press('A');
  EXPECT_EQ(screen.videoBuffer, before);
}

}  // namespace
}  // namespace dorv
