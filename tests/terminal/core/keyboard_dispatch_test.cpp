#include "terminal/core/keyboard_dispatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "built_commands_only.h"

namespace dorv {
namespace {

struct RecordingLine final : ByteSink {
  std::string bytes;
  void sendByte(uint8_t byte) { bytes.push_back(static_cast<char>(byte)); }
};

// Every entry point writes its name (and argument) to the transcript.
struct RecordingCommands {
  std::vector<std::string> calls;
  std::function<void(const std::string&)> onCall;
  void note(std::string call) {
    if (onCall) onCall(call);
    calls.push_back(std::move(call));
  }

  void hideCursor() { note("hideCursor"); }
  void showCursor() { note("showCursor"); }
  void toggleDoorway() { note("toggleDoorway"); }
  void toggleAutoTransfer() { note("toggleAutoTransfer"); }
  void toggleAutoBaudChange() { note("toggleAutoBaudChange"); }
  void toggleSuppressColor() { note("toggleSuppressColor"); }
  void toggleLocalEcho() { note("toggleLocalEcho"); }
  void toggleSound() { note("toggleSound"); }
  void sendBreak() { note("sendBreak"); }
  void sendModemString(std::string_view text) { note("sendModemString " + std::string(text)); }
  void sendAnswerString() { note("sendAnswerString"); }
  void sendInitString() { note("sendInitString"); }
  void hangUp() { note("hangUp"); }
  void showHelpScreen() { note("showHelpScreen"); }
  void toggleCapture() { note("toggleCapture"); }
  void swapSchemeMenu() { note("swapSchemeMenu"); }
  void executeScriptCommand() { note("executeScriptCommand"); }
  void changeBbs() { note("changeBbs"); }
  void openDialingDirectory() { note("openDialingDirectory"); }
  void openMainMenu() { note("openMainMenu"); }
  void editConfiguration() { note("editConfiguration"); }
  void backScrollView() { note("backScrollView"); }
  void manualDial() { note("manualDial"); }
  void chatMode() { note("chatMode"); }
  void fileTagMenu() { note("fileTagMenu"); }
  void sendNextTaggedFile() { note("sendNextTaggedFile"); }
  void editMacros() { note("editMacros"); }
  void modemParameters() { note("modemParameters"); }
  void transferMenu(TransferDirection d) {
    note(d == TransferDirection::download ? "transferMenu download" : "transferMenu upload");
  }
  void writeScreenImage(int rows) { note("writeScreenImage " + std::to_string(rows)); }
  void sendMacro(int number) { note("sendMacro " + std::to_string(number)); }
  void shellCommand() { note("shellCommand"); }
  void runHotKeyProgram(const std::string& line) { note("runHotKeyProgram " + line); }
};

struct DispatchTest : ::testing::Test {
  Screen screen;
  Console console{screen};
  CallState state;
  ConfigRecord config;
  ScriptedKeys keys;
  Keyboard keyboard{keys};
  RecordingLine line;
  ScreenWriter writer{console};
  RecordingCommands commands;
  KeyboardDispatch<RecordingCommands> dispatch{state, config, keyboard, line, console, writer, commands};

  DispatchTest() { console.window(1, 1, 80, 24); }

  KeyOutcome last;

  void press(KeyWord key) {
    keys.push(key);
    last = dispatch.handleKey();
  }
};

constexpr KeyWord alt(uint8_t scan) { return extendedKey(scan); }

struct CommandCase {
  const char* name;
  KeyWord key;
  std::vector<std::string> calls;
  uint8_t lastScanCode;
};

TEST_F(DispatchTest, EveryCommandKeyReachesItsCommand) {
  const CommandCase cases[] = {
      {"Alt-=", alt(0x83), {"toggleDoorway"}, 0x83},
      {"Ctrl-Home", alt(0x77), {"hideCursor", "swapSchemeMenu", "showCursor"}, 0x77},
      {"Ctrl-End", alt(0x75), {"sendBreak"}, 0x75},
      {"F9", alt(0x43), {"executeScriptCommand"}, scan::none},
      {"Alt-B", alt(0x30), {"changeBbs"}, 0x30},
      {"Alt-D", alt(0x20), {"openDialingDirectory"}, 0x20},
      {"F10", alt(0x44), {"openMainMenu"}, scan::none},
      {"Alt-G", alt(0x22), {"editConfiguration"}, 0x22},
      {"Alt-K", alt(0x25), {"backScrollView"}, 0x25},
      {"Alt-L", alt(0x26), {"manualDial"}, 0x26},
      {"Alt-Y", alt(0x15), {"chatMode"}, 0x15},
      {"Alt-A", alt(0x1E), {"toggleAutoTransfer"}, 0x1E},
      {"Alt-F", alt(0x21), {"fileTagMenu"}, 0x21},
      {"Alt-V", alt(0x2F), {"sendNextTaggedFile"}, 0x2F},
      {"Alt-T", alt(0x14), {"toggleAutoBaudChange"}, 0x14},
      {"Alt-N", alt(0x31), {"sendAnswerString"}, 0x31},
      {"Alt-Q", alt(0x10), {"toggleSuppressColor"}, 0x10},
      {"Alt-O", alt(0x18), {"sendInitString"}, 0x18},
      {"Alt-M", alt(0x32), {"editMacros"}, 0x32},
      {"Alt-P", alt(0x19), {"modemParameters"}, 0x19},
      {"PgDn", alt(0x51), {"transferMenu download"}, 0x51},
      {"PgUp", alt(0x49), {"transferMenu upload"}, 0x49},
      {"Alt-I", alt(0x17), {"writeScreenImage 0"}, 0x17},
      {"Alt-1", alt(0x78), {"sendMacro 1"}, 0x78},
      {"Alt-5", alt(0x7C), {"sendMacro 5"}, 0x7C},
      {"Alt-9", alt(0x80), {"sendMacro 9"}, 0x80},
      {"Alt-0", alt(0x81), {"sendMacro 0"}, 0x81},
      {"Alt-H", alt(0x23), {"hangUp"}, 0x23},
      {"Alt-E", alt(0x12), {"toggleLocalEcho"}, 0x12},
      {"Alt-U", alt(0x16), {"toggleCapture"}, 0x16},
      {"Alt-S", alt(0x1F), {"toggleSound"}, 0x1F},
      {"Alt-Z", alt(0x2C), {"showHelpScreen"}, 0x2C},
      {"Alt-J", alt(0x24), {"shellCommand"}, 0x24},
      // Left for the main loop's exit question.
      {"Alt-X", alt(0x2D), {}, 0x2D},
      // No password yet: Alt-W sends nothing.
      {"Alt-W", alt(0x11), {}, 0x11},
      {"Alt-C", alt(0x2E), {}, 0x2E},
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

TEST_F(DispatchTest, AltWSendsTheEntryPasswordWithCarriageReturn) {
  state.entryPassword = "SECRET";
  press(alt(0x11));
  EXPECT_EQ(commands.calls, (std::vector<std::string>{"sendModemString SECRET^M"}));
}

TEST_F(DispatchTest, ThePasswordIsNotEchoedEvenWithLocalEchoOn) {
  state.entryPassword = "SECRET";
  state.localEcho = true;
  bool echoWhileSending = true;
  commands.onCall = [&](const std::string&) { echoWhileSending = state.localEcho; };
  press(alt(0x11));
  EXPECT_FALSE(echoWhileSending);
  EXPECT_TRUE(state.localEcho) << "local echo comes back on afterwards";
}

struct SequenceCase {
  const char* name;
  KeyWord key;
  const char* bytes;
};

TEST_F(DispatchTest, OnLineTheCursorAndFunctionKeysSendTheirSequences) {
  state.online = true;
  const SequenceCase cases[] = {
      {"Home", alt(0x47), "\x1B[H"},
      {"End", alt(0x4F), "\x1B[K"},
      {"Up", alt(0x48), "\x1B[A"},
      {"Left", alt(0x4B), "\x1B[D"},
      {"Right", alt(0x4D), "\x1B[C"},
      {"Down", alt(0x50), "\x1B[B"},
      {"Ctrl-PgDn", alt(0x76), "\x1B[H\x1B[2J"},
      {"Ctrl-Home", alt(0x77), "\x1B[L"},  // after the swap-scheme choice
      {"Ctrl-PgUp", alt(0x84), "\x1B[M"},
      {"Del", alt(0x53), "\x7F"},
      {"F1", alt(0x3B), "\x1BOP"},
      {"F2", alt(0x3C), "\x1BOQ"},
      {"F3", alt(0x3D), "\x1BOw"},
      {"F4", alt(0x3E), "\x1BOx"},
      {"F5", alt(0x3F), "\x1BOt"},
      {"F6", alt(0x40), "\x1BOu"},
      {"F7", alt(0x41), "\x1BOq"},
      {"F8", alt(0x42), "\x1BOr"},
      {"F9", alt(0x43), ""},   // a command: leaves 255, nothing is sent
      {"F10", alt(0x44), ""},  // the main menu, the same
      {"Shift-F1", alt(0x54), "\x1BOR"},
      {"Shift-F2", alt(0x55), "\x1BOS"},
      {"Shift-F3", alt(0x56), "\x1BOy"},
      {"Shift-F4", alt(0x57), "\x1BOm"},
      {"Shift-F5", alt(0x58), "\x1BOv"},
      {"Shift-F6", alt(0x59), "\x1BOl"},
      {"Shift-F7", alt(0x5A), "\x1BOs"},
      {"Shift-F8", alt(0x5B), "\x1BOM"},
      {"Shift-F9", alt(0x5C), "\x1BOn"},
      {"Shift-F10", alt(0x5D), "\x1BOM"},
      {"Ins", alt(0x52), "\x16"},
      {"Ctrl-Left (no sequence)", alt(0x73), ""},
      {"Alt-H (a command only)", alt(0x23), ""},
  };
  for (const auto& c : cases) {
    line.bytes.clear();
    press(c.key);
    EXPECT_EQ(line.bytes, c.bytes) << c.name;
  }
}

TEST_F(DispatchTest, CtrlHomeRunsTheSwapChoiceBeforeItsSequenceGoesOut) {
  state.online = true;
  std::string sentDuringMenu = "unset";
  commands.onCall = [&](const std::string& call) {
    if (call == "swapSchemeMenu") sentDuringMenu = line.bytes;
  };
  press(alt(0x77));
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
  const SequenceCase cases[] = {
      {"Up", keys::up, "\x48"},
      {"F1", keys::f1, "\x3B"},
      {"Alt-X", alt(0x2D), "\x2D"},
      {"Alt-H", alt(0x23), "\x23"},
      {"F10", alt(0x44), "\x44"},
      {"Ctrl-Home", alt(0x77), "\x77"},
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
  press(alt(0x83));
  EXPECT_EQ(commands.calls, (std::vector<std::string>{"toggleDoorway"}));
  EXPECT_EQ(line.bytes, "");
  EXPECT_EQ(last.scanCode, 0x83);
}

TEST_F(DispatchTest, DoorwayScanCodesAreSentOffLineToo) {
  state.doorwayMode = true;
  press(keys::up);
  EXPECT_EQ(line.bytes, "H");
}

TEST_F(DispatchTest, AHotKeyRunsItsProgramAndStillSendsTheControlByte) {
  config.hotKeyLetters = {'D', 'X'};
  config.hotKeyCommands = {"first.sh", "second.sh"};
  press(0x2004);  // Ctrl-D
  press(0x2D18);  // Ctrl-X
  press(0x1E01);  // Ctrl-A: no hot key
  EXPECT_EQ(commands.calls, (std::vector<std::string>{"runHotKeyProgram first.sh", "runHotKeyProgram second.sh"}));
  EXPECT_EQ(line.bytes, "\x04\x18\x01");
}

TEST_F(DispatchTest, BothHotKeysOnOneLetterRunBothPrograms) {
  config.hotKeyLetters = {'E', 'E'};
  config.hotKeyCommands = {"one", "two"};
  press(0x1205);
  EXPECT_EQ(commands.calls, (std::vector<std::string>{"runHotKeyProgram one", "runHotKeyProgram two"}));
  EXPECT_EQ(line.bytes, "\x05");
}

TEST_F(DispatchTest, UnassignedHotKeysRunNothing) {
  config.hotKeyLetters = {0, 0};
  for (KeyWord k = 1; k <= 26; ++k) press(k);
  EXPECT_TRUE(commands.calls.empty());
  EXPECT_EQ(line.bytes.size(), 26u);
}

TEST_F(DispatchTest, LocalEchoShowsAnEscAsItsGlyph) {
  state.localEcho = true;
  console.gotoXY(10, 5);
  press(keys::esc);
  press('A');
  EXPECT_EQ(line.bytes, "\x1B" "A");
  EXPECT_EQ(screen.charAt(10, 5), 0x1B);
  EXPECT_EQ(screen.charAt(11, 5), 'A');
  EXPECT_EQ(console.whereX(), 12);
  EXPECT_EQ(writer.escapeBuffer(), "") << "the emulator never saw the ESC";
}

TEST_F(DispatchTest, WithoutLocalEchoTheScreenStays) {
  const VideoBuffer before = screen.videoBuffer;
  press('A');
  EXPECT_EQ(screen.videoBuffer, before);
}

TEST_F(DispatchTest, AltCClearsTheTerminalWindowInTheEmulatorsColours) {
  screen.put(5, 25, 'S', 0x70);
  for (char c : std::string("\x1B[1;33;44mX")) writer.writeReceived(static_cast<uint8_t>(c));
  press(alt(0x2E));
  for (int row = 1; row <= 24; ++row)
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen.charAt(column, row), ' ');
      ASSERT_EQ(screen.attrAt(column, row), 0x1E) << column << "," << row;
    }
  EXPECT_EQ(screen.charAt(5, 25), 'S') << "the status line stays";
  EXPECT_EQ(console.whereX(), 1);
  EXPECT_EQ(console.whereY(), 1);
}


TEST_F(DispatchTest, EachKeyOfACommandWithoutItsSubsystemReachesNotAvailableOnce) {
  BuiltCommandsOnly built;
  KeyboardDispatch<BuiltCommandsOnly> d{state, config, keyboard, line, console, writer, built};
  config.hotKeyLetters = {'D', 0};
  const KeyWord pending[] = {alt(0x20), alt(0x30), alt(0x44), alt(0x43), alt(0x51), alt(0x78), 0x2004};
  for (KeyWord k : pending) {
    keys.push(k);
    d.handleKey();
  }
  EXPECT_EQ(built.unavailable, 7);
}

}  // namespace
}  // namespace dorv
