/*
 * Follows keyboard macros from storage to the line: a block of ten 256-byte slots is filled, saved
 * to and loaded from dorvterm.mac, sent as modem strings into a byte sink, and changed in the
 * macro editor. Sender and editor work on the fixture's own block, so text set after they are
 * built still reaches them. Editor tests queue their keys first, run editMacros until the final
 * Esc ends it, and then look at the screens kept along the way, the block and the directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/snapshot_keys.h"
#include "support/snapshot_window_bench.h"
#include "support/temp_dir.h"
#include "terminal/session/macro_editor.h"
#include "terminal/session/macro_file.h"
#include "terminal/session/macro_sender.h"

namespace dorv {
namespace {

using testing::rowText;

class RecordingLine final : public ByteSink {
 public:
  void sendByte(uint8_t byte) override { bytes.push_back(byte); }
  std::vector<uint8_t> bytes;
};

// Starts from a zeroed block, so a slot that is not listed has length 0 and reads as an empty
// text.
MacroBlock blockWith(std::initializer_list<std::pair<int, std::string>> macros) {
  MacroBlock block{};
  for (const auto& [k, text] : macros) setMacroText(block, k, text);
  return block;
}

// Slot k begins at k * 256 with its length byte and the text follows. Slot 9 begins at 2304, so
// "last" puts 4 there and its final 't' at 2308.
TEST(MacroBlock, SlotsAreLengthPrefixedAtTheirOffsets) {
  MacroBlock block = blockWith({{0, "first"}, {9, "last"}});
  EXPECT_EQ(block[0], 5);
  EXPECT_EQ(block[1], 'f');
  EXPECT_EQ(block[9 * 256], 4);
  EXPECT_EQ(block[9 * 256 + 4], 't');
  EXPECT_EQ(macroText(block, 9), "last");
  EXPECT_EQ(macroText(block, 4), "");
  // One length byte can count to 255 at most, and 255 characters plus that byte fill the slot
  // exactly. Without the cut, 300 characters would run on into slot 4.
  setMacroText(block, 3, std::string(300, 'x'));
  EXPECT_EQ(macroText(block, 3).size(), 255u);
  EXPECT_EQ(macroText(block, 4), "");  // the next slot is untouched
}

TEST(MacroFile, WrittenBlockIsReadBackWhole) {
  TempDir dir;
  MacroBlock block = blockWith({{1, "ATZ^M"}, {7, "hello~there"}});
  ASSERT_TRUE(writeMacroFile(dir.path(), block));
  EXPECT_EQ(dir.read("dorvterm.mac").size(), 2560u);
  MacroBlock read{};
  EXPECT_EQ(readMacroFile(dir.path(), read).status, MacroReadStatus::loaded);
  EXPECT_EQ(read, block);
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("dorvterm.mac").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(MacroFile, SavingReplacesTheFileFoundWhateverItsCaseAndKeepsItsPermissions) {
  TempDir dir;
  dir.write("DORVTERM.MAC", std::string(2560, '\0'));
  ::chmod(dir.file("DORVTERM.MAC").c_str(), 0640);
  ASSERT_TRUE(writeMacroFile(dir.path(), blockWith({{2, "two"}})));
  // The save must go into the upper-case file already there. This check needs a file system that
  // tells upper from lower case.
  EXPECT_FALSE(dir.exists("dorvterm.mac"));
  MacroBlock read{};
  ASSERT_EQ(readMacroFile(dir.path(), read).status, MacroReadStatus::loaded);
  EXPECT_EQ(macroText(read, 2), "two");
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("DORVTERM.MAC").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // One directory entry means that neither a second macro file nor a temporary one is left after
  // the save.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(MacroFile, ASaveThatCannotBeWrittenLeavesNothingBehind) {
  TempDir dir;
  EXPECT_FALSE(writeMacroFile(dir.file("missing"), blockWith({{0, "x"}})));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

// Members are built in the order they are declared, so line, clock and console must stand above
// modem, and block and modem above sender.
struct MacroSendTest : ::testing::Test {
  RecordingLine line;
  VirtualClock clock;
  Screen screen;
  Console console{screen};
  bool localEcho = false;
  ModemStringSender modem{line, clock, console, localEcho};
  MacroBlock block{};
  MacroSender sender{block, modem};
};

TEST_F(MacroSendTest, AltDigitsSendTheirSlotsAsModemStrings) {
  TempDir dir;
  // The file image is laid out by hand, which ties the reader to the byte layout on disk without
  // relying on writeMacroFile.
  std::string file(2560, '\0');
  file[0] = 3;
  file.replace(1, 3, "AT0");
  file[256] = 5;
  file.replace(257, 5, "ATZ^M");
  file[9 * 256] = 4;
  file.replace(9 * 256 + 1, 4, "ni^n");
  dir.write("dorvterm.mac", file);
  ASSERT_EQ(readMacroFile(dir.path(), block).status, MacroReadStatus::loaded);
  struct Case {
    uint8_t scanCode;
    std::vector<uint8_t> sent;
  };
  // Codes 120 to 128 stand for slots 1 to 9 and 129 wraps round to slot 0, so the slot works out
  // as (code - 119) % 10. 119 and 130 lie just outside that range and must send nothing. ^M goes
  // out as 13 and ^n as 14, whatever the case of the letter.
  const Case cases[] = {
      {120, {'A', 'T', 'Z', 13}},   // Alt-1
      {129, {'A', 'T', '0'}},       // Alt-0: the first slot of the file
      {128, {'n', 'i', 14}},        // Alt-9
      {121, {}},                    // Alt-2: empty
      {130, {}},                    // Alt-minus: no macro key
      {119, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scanCode);
    line.bytes.clear();
    sender.sendMacro(c.scanCode);
    EXPECT_EQ(line.bytes, c.sent);
  }
}

TEST_F(MacroSendTest, APauseInAMacroWaitsHalfASecond) {
  setMacroText(block, 4, "a~b");
  sender.sendMacroNumber(4);
  EXPECT_EQ(line.bytes, (std::vector<uint8_t>{'a', 'b'}));
  // The tilde puts no byte on the line; it shows only as time passed on the virtual clock.
  EXPECT_EQ(clock.ticks(), modemPauseTicks);
}

// The bench base is built before the members, so its windows and widgets exist when the editor
// receives them. keys.shots[i] holds the screen as it stood before key i was handled.
struct MacroEditorTest : ::testing::Test, testing::SnapshotWindowBench {
  TempDir dir;
  MacroBlock block{};
  MacroEditor editor{block, windows, widgets, dir.path()};

  // Screen row of macro k; the bar is the row drawn in the select colours.
  static int rowOf(int k) { return 2 + k + 2; }
  // A cell is a character byte followed by its colour byte, hence the + 1. Column 19 is where the
  // macro text starts, after the eight characters of " ALT-k  ". The result is -1 when no row is
  // in the select colours.
  int barAt(std::size_t shot) const {
    for (int k = 0; k < macroCount; ++k)
      if (keys.shots.at(shot)[Screen::offsetOf(19, rowOf(k)) + 1] == windows.palette().select()) return k;
    return -1;
  }
};

TEST_F(MacroEditorTest, TheListShowsTheFirstFiftyCharactersAndTheHelp) {
  const std::string longMacro = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  setMacroText(block, 3, longMacro);
  setMacroText(block, 0, "ATDT555^M");
  keys.push(keys::esc);
  editor.editMacros();
  EXPECT_EQ(rowText(keys.shots[0], rowOf(3), 11, 71), " ALT-3  " + longMacro.substr(0, 50));
  EXPECT_EQ(rowText(keys.shots[0], rowOf(0), 11, 71), " ALT-0  ATDT555^M");
  EXPECT_EQ(rowText(keys.shots[0], 15, 12, 71), "<\x18> <\x19> - Move   <CR> - Edit   <S> - Save   <Esc> - Quit");
  EXPECT_EQ(rowText(keys.shots[0], 16, 12, 71), " ^ - Ctrl Character For Example: ^M \xCD> Ctrl + M = Enter");
  EXPECT_EQ(barAt(0), 0);
  EXPECT_TRUE(screen.cursorVisible());
}

// An extended key's scan code equals the code of a letter: Down is 'P', Up is 'H' and Del is 'S',
// so either form does the same. The bar goes down to 3 and back to 0, and from there Up wraps to
// 9.
TEST_F(MacroEditorTest, TheKeysAreToldApartByOneCode) {
  keys.push({keys::down, keys::down, 'P', 'H', keys::up, keys::up, keys::up, keys::up, keys::up, keys::del,
             keys::esc});
  editor.editMacros();
  const int bars[] = {0, 1, 2, 3, 2, 1, 0, 9, 8, 7};
  for (std::size_t i = 0; i < std::size(bars); ++i) EXPECT_EQ(barAt(i), bars[i]) << i;
  EXPECT_TRUE(dir.exists("dorvterm.mac"));  // Del saved as "S" would
}

TEST_F(MacroEditorTest, EditingShowsAFortyNineColumnWindowOntoTheMacro) {
  setMacroText(block, 0, std::string(60, 'a'));
  keys.push(keys::enter);
  keys.pushText("Z");
  keys.push({keys::enter, keys::esc});
  editor.editMacros();
  // Typing replaces the presented text; the edited macro takes effect at once.
  EXPECT_EQ(macroText(block, 0), "Z");
  // This screen was kept after Enter opened the editor and before "Z" arrived, so it still shows
  // the old text, 49 of its 60 characters.
  EXPECT_EQ(rowText(keys.shots[1], rowOf(0), 19, 71), std::string(49, 'a'));
  EXPECT_FALSE(dir.exists("dorvterm.mac"));
}

// Slot 1 is edited and kept with Enter, slot 2 is edited and dropped with Esc, then 's' saves and
// the last Esc leaves the list.
TEST_F(MacroEditorTest, EditedMacrosReachTheFileOnlyThroughSave) {
  keys.push({keys::down, keys::enter});
  keys.pushText("ATZ^M");
  keys.push({keys::enter, keys::down, keys::enter, keys::end});
  keys.pushText("never");
  keys.push({keys::esc, 's', keys::esc});
  editor.editMacros();
  EXPECT_EQ(macroText(block, 1), "ATZ^M");
  EXPECT_EQ(macroText(block, 2), "");  // Esc in the editor put the old text back
  MacroBlock saved{};
  ASSERT_EQ(readMacroFile(dir.path(), saved).status, MacroReadStatus::loaded);
  EXPECT_EQ(saved, block);
}

// The editor stops at 250, below the 255 a slot can hold, so the last ten of the 260 typed
// characters are dropped.
TEST_F(MacroEditorTest, AMacroTakesAtMostTwoHundredFiftyCharacters) {
  keys.push(keys::enter);
  keys.pushText(std::string(260, 'q'));
  keys.push({keys::enter, keys::esc});
  editor.editMacros();
  EXPECT_EQ(macroText(block, 0), std::string(250, 'q'));
}

}  // namespace
}  // namespace dorv
