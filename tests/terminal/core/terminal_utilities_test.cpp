// The session utilities and the main menu wired into a whole terminal on fake parts:
// the back scroll fed by the receive chain and by chat, its viewer and screen images,
// chat mode over the line, the macro file and keys, the translation tables from their
// files, and the menu's items reaching the same commands as their keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc/scan_codes.h"
#include "terminal/core/terminal_rig.h"
#include "terminal/session/macro_block.h"

namespace dorv::test {
namespace {

// A shorter name for extendedKey; the tests use it for F10 as well as for the Alt keys.
constexpr KeyWord altKey(uint8_t scan) { return extendedKey(scan); }

// The rig's scripted keys; when they run out, then() may give one more (or none yet,
// while the terminal has something still to show).
struct KeysThen final : KeySource {
  explicit KeysThen(TerminalRig& r) : rig(r) {}
  // Scripted keys come first, then then(), and once that is used up the rig's empty queue answers.
  // A test can so wait for something on the screen before its last key is given.
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    if (!rig.keys.empty()) {
      const auto key = rig.keys.nextKey(timeoutMillis);
      // The screen is taken before the key is handed over, so it shows what the Esc is about to
      // close.
      if (key && *key == keys::esc) atEsc.push_back(rig.screenText());
      return key;
    }
    if (then) {
      // An empty answer keeps then() in place to be asked again at the next read; a key clears it,
      // so it gives one key at most. Its screen is recorded whatever the key is.
      if (auto key = then()) {
        atEsc.push_back(rig.screenText());
        then = nullptr;
        return key;
      }
      return std::nullopt;
    }
    return rig.keys.nextKey(timeoutMillis);
  }
  TerminalRig& rig;
  std::function<std::optional<KeyWord>()> then;
  std::vector<std::string> atEsc;  // the screen whenever an Esc was read
};

struct TerminalUtilitiesTest : ::testing::Test {
  TerminalRig rig;
  // Declared after rig because it holds a reference to it.
  KeysThen keys{rig};

  void start(bool carrier = true) {
    // The key source has to be in place before rig.start(), which sets the terminal up on the
    // rig's parts.
    rig.keySource = &keys;
    rig.line.setCarrier(carrier);
    ASSERT_TRUE(rig.start().running);
    rig.settle();
    rig.line.takeSent();
  }
  void push(std::initializer_list<KeyWord> words) {
    for (KeyWord k : words) rig.keys.push(k);
  }
  // F10, heading h (0..5), item i (0..), Enter.
  void menuItem(int h, int i) {
    // Counts from the first heading and the first item. The keys are only queued, and an item that
    // does not close the menu itself needs two more Escs from the caller, for the pull-down and
    // for the bar.
    push({altKey(scan::f10)});
    for (int k = 0; k < h; ++k) push({keys::right});
    push({keys::enter});
    for (int k = 0; k < i; ++k) push({keys::down});
    push({keys::enter});
  }
  std::string backScrollText() {
    const BackScroll& lines = rig.terminal->backScroll();
    std::string text;
    // The slots form a ring, so the oldest may have a higher number than the newest. The loop
    // therefore has no end condition of its own: it leaves after adding the newest line, and a
    // single kept line is still returned.
    for (int slot = lines.oldestLine();; slot = BackScroll::nextSlot(slot)) {
      std::string line(lines.line(slot));
      // Trims the padding: "prompt: " becomes "prompt:". On a blank line the search gives npos,
      // and npos + 1 is 0, so the whole line is erased.
      line.erase(line.find_last_not_of(' ') + 1);
      text += line + "\n";
      if (slot == lines.newestLine()) break;
    }
    return text;
  }
  static std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  }
};

TEST_F(TerminalUtilitiesTest, WhatTheBoardShowsIsKeptInTheBackScrollWithoutItsEscapes) {
  start();
  rig.line.deliver("\x1b[1;33mfirst line\r\nsecond\x1b[0m line\r\nprompt: ");
  rig.settle();
  // The prompt has no line end yet but is already there as the newest line.
  EXPECT_EQ(backScrollText(), "first line\nsecond line\nprompt:\n");
}

TEST_F(TerminalUtilitiesTest, AltKShowsTheKeptLinesAndHomeTheOldest) {
  start();
  std::string page;
  for (int n = 1; n <= 300; ++n) page += "line " + std::to_string(n) + "\r\n";
  rig.line.deliver(page);
  rig.settle();
  // Two visits to the viewer, each ended by an Esc that records its page: the first as it opens,
  // the second after Home.
  push({altKey(scan::altK), keys::esc, altKey(scan::altK), keys::home, keys::esc});
  rig.settle();
  ASSERT_EQ(keys.atEsc.size(), 2u);
  const std::string last = keys.atEsc[0];
  EXPECT_NE(last.find("[ BACK SCROLL ]"), std::string::npos) << last;
  // The 20 lines before the newest (still empty) one: 281..300.
  EXPECT_EQ(last.substr(0, 9), "line 281 ") << last;
  EXPECT_NE(last.find("line 300 "), std::string::npos) << last;

  EXPECT_EQ(keys.atEsc[1].substr(0, 8), "line 52 ") << "250 slots: 51 lines dropped, the newest empty";
  EXPECT_EQ(rig.screenText().find("[ BACK SCROLL ]"), std::string::npos);
}

TEST_F(TerminalUtilitiesTest, AltITwiceAppendsTwoImagesOfTheTerminalArea) {
  start();
  rig.line.deliver("on the screen\r\n");
  rig.settle();
  push({altKey(scan::altI), altKey(scan::altI)});
  rig.settle();
  const std::string image = TerminalRig::read(rig.config.imageFileName);
  // Two images of 24 rows each; row 25 is the status line. The second is added to the file and
  // does not replace the first.
  EXPECT_EQ(lineCount(image), 48u);
  EXPECT_EQ(image.substr(0, 14), "on the screen\n");
  EXPECT_EQ(image.find("Alt-Z - Help"), std::string::npos) << "the status line is not in the image";
}

TEST_F(TerminalUtilitiesTest, TheViewersImageHoldsItsPageAndTagMarksNamesOnIt) {
  start();
  rig.line.deliver("kept\r\n");
  rig.settle();
  // The tagging's instructions take one key and drop the rest: the keys after it come
  // one at a time.
  push({altKey(scan::altK), 'i', 't', keys::esc});
  // Runs once the scripted Esc has closed the instructions. The Esc it returns ends the tagging,
  // and the one it queues is read next and closes the viewer, which makes three recorded screens.
  keys.then = [&]() -> std::optional<KeyWord> {
    rig.keys.push(keys::esc);
    return keys::esc;
  };
  rig.settle();
  ASSERT_EQ(keys.atEsc.size(), 3u);
  EXPECT_NE(keys.atEsc[0].find("[ INSTRUCTIONS ]"), std::string::npos) << keys.atEsc[0];
  EXPECT_NE(keys.atEsc[2].find("[ BACK SCROLL ]"), std::string::npos) << "Esc ended the tagging only";
  const std::string image = TerminalRig::read(rig.config.imageFileName);
  // An image taken in the viewer has the 20 lines of its page, not the 24 rows of the terminal
  // area.
  EXPECT_EQ(lineCount(image), 20u);
  EXPECT_EQ(image.substr(0, 5), "kept\n");
}

TEST_F(TerminalUtilitiesTest, TheMenusScreenImageIsOfTheTerminalScreen) {
  start();
  rig.line.deliver("board text\r\n");
  rig.settle();
  menuItem(4, 1);
  push({keys::esc, keys::esc});
  rig.settle();
  const std::string image = TerminalRig::read(rig.config.imageFileName);
  // The menu is open when the image is made, yet the file must hold the 24 rows as they were
  // without it.
  EXPECT_EQ(lineCount(image), 24u);
  EXPECT_EQ(image.find("MAIN MENU"), std::string::npos) << image;
  EXPECT_EQ(image.substr(0, 11), "board text\n");
}

TEST_F(TerminalUtilitiesTest, ChatSendsWhatIsTypedShowsTheBoardAboveAndFeedsTheCopies) {
  rig.config.captureOn = true;
  start();
  // The reply is tied to the typed text with the \n\r that Enter sends. Its clear-screen sequence
  // puts the greeting at the top left of the board's part.
  rig.line.respond("Hi\n\r", "\x1b[2JHello from the SysOp\r\n");
  push({altKey(scan::altY), 'H', 'i', keys::enter});
  keys.then = [&]() -> std::optional<KeyWord> {
    // Holds the Esc back until the reply is on row 1; otherwise chat could end before the board's
    // text was shown.
    if (rig.row(1).find("Hello from the SysOp") == std::string::npos) return std::nullopt;
    return keys::esc;
  };
  // A mark under the chat screen, put there before settle() reads the keys: the greeting covers
  // it, and it must be back once chat ends.
  rig.screen.put(1, 1, 'X', 7);
  rig.settle();
  ASSERT_EQ(keys.atEsc.size(), 1u);
  const std::string chat = keys.atEsc[0];
  EXPECT_EQ(rig.line.takeSent(), "Hi\n\r");
  // Each row of screenText() takes 81 characters, 80 and a line end, so 14 * 81 is the start of
  // row 15, the dividing bar, and 15 * 81 that of row 16, where the typing begins.
  EXPECT_EQ(chat.substr(14 * 81, 80).find("     Chat Mode - Press <ESC> To End."), 0u) << chat;
  EXPECT_EQ(chat.substr(15 * 81, 2), "Hi") << chat;
  EXPECT_EQ(chat.substr(0, 20), "Hello from the SysOp") << chat;
  EXPECT_EQ(rig.screen.charAt(1, 1), 'X') << "the screen is given back";
  EXPECT_NE(backScrollText().find("Hi\nHello from the SysOp\n"), std::string::npos) << backScrollText();

  const std::string log = TerminalRig::read("Dorvane.Log");
  EXPECT_LT(log.find("  Entering Chat Mode\n"), log.find("  Leaving Chat Mode\n")) << log;
  rig.terminal->endProgram();
  EXPECT_NE(TerminalRig::read("Dorvane.Cap").find("Hello from the SysOp"), std::string::npos);
}

// A long page arriving at once: what the ring holds when Esc ends chat is thrown away,
// what is still on the line afterwards reaches the screen and the capture file.
TEST_F(TerminalUtilitiesTest, EscInChatThrowsAwayWhatTheRingHoldsAndNoMore) {
  rig.config.captureOn = true;
  start();
  std::string page;
  // The zeros keep each number at four digits and each line at 11 bytes, so the page is 11000
  // bytes long and a searched number matches one line only.
  for (int n = 0; n < 1000; ++n) page += "line " + std::string(n < 10 ? "000" : n < 100 ? "00" : "0") + std::to_string(n) + "\r\n";
  push({altKey(scan::altY)});
  keys.then = [&]() -> std::optional<KeyWord> {
    // Waits for the dividing bar, so the page is delivered with chat already open and in the same
    // step as the Esc.
    if (rig.row(15).find("Chat Mode - Press <ESC> To End.") == std::string::npos) return std::nullopt;
    rig.line.deliver(page);
    return keys::esc;
  };
  rig.settle();
  ASSERT_EQ(keys.atEsc.size(), 1u);
  rig.terminal->endProgram();
  const std::string captured = TerminalRig::read("Dorvane.Cap");
  EXPECT_EQ(captured.find("line 0100"), std::string::npos) << "the ring's bytes were shown";
  EXPECT_NE(captured.find("line 0500"), std::string::npos) << "bytes after the ring's were lost";
  EXPECT_NE(captured.find("line 0999"), std::string::npos) << "bytes after the ring's were lost";
}

TEST_F(TerminalUtilitiesTest, MacrosFromTheFileGoOutWithAltDigits) {
  // The block starts zeroed, so the macros not set below are empty.
  MacroBlock block{};
  setMacroText(block, 0, "zero");
  setMacroText(block, 1, "ATZ^M");
  TerminalRig::write("dorvterm.mac", std::string(block.begin(), block.end()));
  start();
  // Alt-1 sends macro 1, Alt-0 macro 0, and alt1 + 1 is the key for macro 2. The text goes out in
  // the order of the keys, with ^M sent as a carriage return.
  push({altKey(scan::alt1), altKey(scan::alt0), altKey(scan::alt1 + 1)});
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), "ATZ\rzero") << "macro 2 is empty";
}

TEST_F(TerminalUtilitiesTest, AMacroEditedWithAltMIsSentAndSavedWithS) {
  start();
  // The editor opens on macro 0; Down moves to macro 1, the one Alt-1 sends.
  push({altKey(scan::altM), keys::down, keys::enter});
  rig.keys.pushText("C^M");
  // Enter ends the field, S writes the file, Esc leaves the editor, and Alt-1 then sends the new
  // text without a restart.
  push({keys::enter, 'S', keys::esc, altKey(scan::alt1)});
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), "C\r");
  const std::string file = TerminalRig::read("dorvterm.mac");
  // Ten macros of 256 bytes each. Macro 1 starts at 256 with its length, 3, before the text, which
  // keeps ^M as two characters.
  ASSERT_EQ(file.size(), 2560u);
  EXPECT_EQ(file.substr(256, 4), "\x03" "C^M");
}

TEST_F(TerminalUtilitiesTest, TablesFromTheirFilesTranslateBothWaysWhenTheConfigurationSaysSo) {
  std::string in(256, '\0'), out(256, '\0');
  // Both tables begin as the identity, so only the two entries changed below can alter a byte.
  for (int i = 0; i < 256; ++i) in[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i)] = static_cast<char>(i);
  in['a'] = 'b';
  out['x'] = 'C';
  TerminalRig::write("Dorvkeym.in", in);
  TerminalRig::write("Dorvkeym.out", out + "a longer file counts its first 256 bytes");
  rig.config.translateIncoming = true;
  rig.config.translateOutgoing = true;
  start();
  // Moves to an empty row so that the translated text stands alone at its start.
  rig.terminal->console().gotoXY(1, 5);
  rig.line.deliver("aa");
  rig.settle();
  EXPECT_EQ(rig.row(5).substr(0, 2), "bb");
  rig.keys.pushText("x");
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), "C");
}

TEST_F(TerminalUtilitiesTest, TheUsageMenuSwitchesTablesLoadedWhileOff) {
  std::string in(256, '\0');
  for (int i = 0; i < 256; ++i) in[static_cast<std::size_t>(i)] = static_cast<char>(i);
  in['a'] = 'b';
  TerminalRig::write("Dorvkeym.in", in);
  TerminalRig::write("Dorvkeym.out", std::string(255, 'Z'));  // too short: ignored
  start();
  EXPECT_FALSE(rig.terminal->driver().translateIncoming());
  EXPECT_EQ(rig.terminal->driver().incomingEntry('a'), 'b');
  // Had the file of 255 bytes been taken, this would be 'Z'; the table keeps its identity entry
  // instead.
  EXPECT_EQ(rig.terminal->driver().outgoingEntry('a'), 'a');
  menuItem(5, 10);  // OPTIONS / Toggle Translation Table: from "Neither" up to "Incoming"
  push({keys::up, keys::up, keys::up, keys::enter, keys::esc, keys::esc});
  rig.settle();
  EXPECT_TRUE(rig.terminal->driver().translateIncoming());
  EXPECT_FALSE(rig.terminal->driver().translateOutgoing());
  rig.terminal->console().gotoXY(1, 5);
  rig.line.deliver("a");
  rig.settle();
  EXPECT_EQ(rig.screen.charAt(1, 5), 'b');
}

TEST_F(TerminalUtilitiesTest, TheIncomingTableEditorChangesTheDriversTableAtOnce) {
  start();
  menuItem(5, 11);  // OPTIONS / Incoming Translation Table
  // Entry 0 selected; Down to 1, then 6 5 Enter: entry 1 becomes 65.
  // Esc, Down, Enter: "No Save"; then the pull-down and the bar.
  push({keys::down, '6', '5', keys::enter, keys::esc, keys::down, keys::enter, keys::esc, keys::esc});
  rig.settle();
  // The edit is live in the driver even though the editor is left without saving.
  EXPECT_EQ(rig.terminal->driver().incomingEntry(1), 65);
  EXPECT_FALSE(std::filesystem::exists("Dorvkeym.in")) << "No Save writes nothing";
}

TEST_F(TerminalUtilitiesTest, SendPasswordSendsTheEntrysPasswordOrALoneReturnUnshown) {
  start();
  menuItem(1, 3);
  push({keys::esc, keys::esc});
  rig.settle();
  // Without a password the menu item still sends Enter, while Alt-W below stays silent.
  EXPECT_EQ(rig.line.takeSent(), "\r");
  push({altKey(scan::altW)});
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), "") << "Alt-W sends nothing without a password";

  rig.terminal->call().entryPassword = "SECRET";
  // With local echo on, the password would show if it were sent like typed text. The flag must
  // also still be on afterwards.
  rig.terminal->call().localEcho = true;
  menuItem(1, 3);
  push({keys::esc, keys::esc});
  rig.settle();
  EXPECT_EQ(rig.line.takeSent(), "SECRET\r");
  EXPECT_EQ(rig.screenText().find("SECRET"), std::string::npos);
  EXPECT_TRUE(rig.terminal->call().localEcho);
}

TEST_F(TerminalUtilitiesTest, DoorWayModeFromTheMenuClosesItAndTheNextKeyGoesToTheBoard) {
  start();
  menuItem(4, 2);
  // No Esc is queued, as the item closes the menu itself. Alt-K then goes out as its scan code and
  // does not open the back scroll.
  push({altKey(scan::altK)});
  rig.settle();
  EXPECT_TRUE(rig.terminal->call().doorwayMode);
  EXPECT_EQ(rig.line.takeSent(), std::string(1, static_cast<char>(scan::altK)));
  EXPECT_EQ(rig.screenText().find("MAIN MENU"), std::string::npos);
}

TEST_F(TerminalUtilitiesTest, EscOnTheBarLeavesTheCursorWhereItWasAndSendsNothing) {
  start();
  rig.line.deliver("abc");
  rig.settle();
  const std::string before = rig.screenText();
  push({altKey(scan::f10), keys::esc});
  rig.settle();
  ASSERT_EQ(keys.atEsc.size(), 1u);
  EXPECT_NE(keys.atEsc[0].find("[ MAIN MENU ]"), std::string::npos);
  EXPECT_EQ(rig.screenText(), before);
  // Columns count from 1, so after "abc" the cursor stands in column 4.
  EXPECT_EQ(rig.screen.cursorColumn, 4);
  EXPECT_EQ(rig.screen.cursorRow, 1);
  EXPECT_TRUE(rig.screen.cursorVisible());
  EXPECT_EQ(rig.line.sent(), "") << "F10 sends no key sequence";
}

TEST_F(TerminalUtilitiesTest, QuitFromTheMenuAsksAndEndsTheLoop) {
  start();
  menuItem(0, 1);
  push({keys::enter});  // Yes
  rig.settle();
  EXPECT_TRUE(rig.terminal->state().exitRequested);
  EXPECT_EQ(rig.line.sent(), "");
  EXPECT_EQ(rig.screenText().find("MAIN MENU"), std::string::npos);
}

TEST_F(TerminalUtilitiesTest, TheMenusDownloadOpensTheDownloadMenu) {
  start();
  menuItem(3, 0);  // TRANSFER / Download
  // One Esc for the download menu, one for the pull-down and one for the bar; the recorded screens
  // show the menu coming back level by level.
  push({keys::esc, keys::esc, keys::esc});
  rig.settle();
  ASSERT_EQ(keys.atEsc.size(), 3u);
  EXPECT_NE(keys.atEsc[0].find("DownLoad Using Protocol:"), std::string::npos) << keys.atEsc[0];
  EXPECT_NE(keys.atEsc[1].find("[ TRANSFER ]"), std::string::npos) << keys.atEsc[1];
  EXPECT_EQ(rig.screenText().find("MAIN MENU"), std::string::npos);
  EXPECT_EQ(rig.line.sent(), "");
}

}  // namespace
}  // namespace dorv::test
