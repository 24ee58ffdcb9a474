// dorvterm in a pseudo-terminal calling the demo board on 127.0.0.1 through the
// built-in modem: the main menu, the back scroll, screen images, chat, macros and the
// translation tables as a user meets them, with real keys decoded from the bytes a
// terminal sends and the real display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "demo_board_call.h"
#include "dorvterm_screen.h"
#include "e2e/demo_board_process.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"

namespace dorv {
namespace {

using namespace std::chrono_literals;
using test::PtyOptions;
using test::PtySession;
namespace key = test::terminalKeys;

constexpr const char* imageFile = "Dorvane.Img";  // the default configuration's

// A lone Esc, told from Alt plus a key by the quiet after it.
void esc(PtySession& pty, std::string_view gone) {
  pty.send(key::esc);
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, gone); })) << pty.screenText();
}

void end(PtySession& pty) {
  pty.send(key::alt('x'));
  ASSERT_TRUE(pty.waitForText("[ E X I T ]")) << pty.screenText();
  pty.send(key::enter);
  auto status = pty.waitForExit();
  ASSERT_TRUE(status && status->exited(0)) << pty.transcript();
  EXPECT_TRUE(pty.modesRestored());
}

struct UtilitiesE2eTest : ::testing::Test {
  TempDir dir;
  ConfigRecord config = ConfigRecord::defaults();

  void prepare(const test::DemoBoardProcess& board) {
    dir.write("dorvterm.ports", modemPortsTo(board));
    ASSERT_EQ(writeConfigFile(config, dir.path()), 0);
  }
  PtyOptions options() const {
    PtyOptions o;
    o.workingDirectory = dir.path();
    return o;
  }
  // The modem's answer to the init string, then the dial, then what the board says first.
  static void dial(PtySession& pty, std::string_view firstWords = "Command (M = menu):") {
    ASSERT_TRUE(pty.waitForText("OK")) << pty.screenText();
    pty.send("ATDT555-1234\r");
    ASSERT_TRUE(pty.waitForText(firstWords)) << pty.screenText();
  }
};

TEST_F(UtilitiesE2eTest, TheMenuOpensUtilAndItsHotLetterRunsBackScrollAtOnce) {
  test::DemoBoardProcess board;
  prepare(board);
  PtySession pty({DORVTERM}, options());
  dial(pty);
  pty.send(key::f(10));
  ASSERT_TRUE(pty.waitForText("[ MAIN MENU ]")) << pty.screenText();
  for (int i = 0; i < 4; ++i) pty.send(key::right);
  pty.send(key::enter);
  ASSERT_TRUE(pty.waitForText("Back Scroll             Alt-K")) << pty.screenText();
  EXPECT_TRUE(pty.waitForText("Choose Swaping Scheme")) << pty.screenText();
  pty.send("B");
  // The page holds what the board showed up to the line before the newest, its prompt;
  // Down brings the prompt in at the foot of the page. (A frame may reach the screen
  // in several writes: what it clears is waited for.)
  ASSERT_TRUE(pty.waitUntil([&] {
    return showing(pty, "[ BACK SCROLL ]") && !showing(pty, "[ MAIN MENU ]") &&
           !showing(pty, "Command (M = menu):");
  })) << pty.screenText();
  EXPECT_TRUE(pty.waitForText("[G] Goodbye (log off)")) << pty.screenText();
  pty.send(key::down);
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(20).find("Command (M = menu):") == 0; })) << pty.screenText();
  esc(pty, "[ BACK SCROLL ]");
  EXPECT_TRUE(pty.waitForText("Back Scroll             Alt-K")) << pty.screenText();
  esc(pty, "Back Scroll             Alt-K");
  esc(pty, "[ MAIN MENU ]");
  EXPECT_TRUE(pty.waitForText("Command (M = menu):")) << pty.screenText();
  EXPECT_NE(pty.rowText(25).find(" Online "), std::string::npos) << pty.rowText(25);
  end(pty);
}

TEST_F(UtilitiesE2eTest, SendPasswordWithoutAPasswordSendsALoneReturn) {
  test::DemoBoardProcess board({"--ask-logon"});
  prepare(board);
  PtySession pty({DORVTERM}, options());
  dial(pty, "Name:");
  auto namePrompts = [&] {
    const std::string text = pty.screenText();
    int n = 0;
    for (std::size_t at = text.find("Name:"); at != std::string::npos; at = text.find("Name:", at + 1)) ++n;
    return n;
  };
  ASSERT_EQ(namePrompts(), 1) << pty.screenText();
  // Alt-W has no password to send.
  pty.send(key::alt('w'));
  pty.send(key::f(10));
  ASSERT_TRUE(pty.waitForText("[ MAIN MENU ]")) << pty.screenText();
  pty.send(key::right);
  pty.send(key::enter);
  ASSERT_TRUE(pty.waitForText("Send Password       Alt-W")) << pty.screenText();
  pty.send("S");  // the only item of MODEM that starts with S
  esc(pty, "[ MODEM ]");
  esc(pty, "[ MAIN MENU ]");
  // The board asks again for a name given as an empty line: one carriage return went out.
  ASSERT_TRUE(pty.waitUntil([&] { return namePrompts() == 2; })) << pty.screenText();
  pty.send("Tester\r");
  ASSERT_TRUE(pty.waitForText("Password:")) << pty.screenText();
  EXPECT_EQ(namePrompts(), 2) << pty.screenText();
  end(pty);
}

TEST_F(UtilitiesE2eTest, AltITwiceAppendsTwoImagesOfTheTerminalArea) {
  test::DemoBoardProcess board;
  prepare(board);
  PtySession pty({DORVTERM}, options());
  dial(pty);
  pty.send(key::alt('i'));
  ASSERT_TRUE(pty.waitUntil([&] { return dir.exists(imageFile); })) << pty.screenText();
  pty.send(key::alt('i'));
  ASSERT_TRUE(pty.waitUntil([&] {
    const std::string text = dir.readText(imageFile);
    return std::count(text.begin(), text.end(), '\n') == 48;
  })) << dir.readText(imageFile);
  const std::string image = dir.readText(imageFile);
  EXPECT_NE(image.find("Command (M = menu):"), std::string::npos);
  EXPECT_EQ(image.find("Alt-Z - Help"), std::string::npos) << "row 25 is not part of it";
  end(pty);
}

TEST_F(UtilitiesE2eTest, ChatWithTheSysOpSplitsTheScreenAndGivesItBack) {
  test::DemoBoardProcess board;
  prepare(board);
  PtySession pty({DORVTERM}, options());
  dial(pty);
  pty.send("C");
  ASSERT_TRUE(pty.waitForText("SysOp: Hello there!")) << pty.screenText();
  pty.send(key::alt('y'));
  ASSERT_TRUE(pty.waitUntil([&] {
    return pty.rowText(15) == "     Chat Mode - Press <ESC> To End." && !showing(pty, "SysOp: Hello there!");
  })) << pty.screenText();
  EXPECT_NE(pty.rowText(25).find(" Online "), std::string::npos) << "the status line stays";
  // Letters the board takes for no command, so it stays silent.
  pty.send("hey");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(16) == "hey"; })) << pty.screenText();
  pty.send(key::enter);
  // "c" pages the SysOp again: the board's answer shows above the bar.
  pty.send("c");
  ASSERT_TRUE(pty.waitUntil([&] {
    for (int row = 1; row <= 14; ++row)
      if (pty.rowText(row).find("SysOp: Hello there!") != std::string::npos) return true;
    return false;
  })) << pty.screenText();
  EXPECT_EQ(pty.rowText(15), "     Chat Mode - Press <ESC> To End.");
  EXPECT_EQ(pty.rowText(17), "c");
  esc(pty, "Chat Mode - Press");
  EXPECT_TRUE(pty.waitUntil([&] { return showing(pty, "SysOp: Hello there!") && !showing(pty, "hey"); }))
      << pty.screenText();
  end(pty);
  const std::string log = dir.readText("Dorvane.Log");
  EXPECT_NE(log.find("  Entering Chat Mode\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  Leaving Chat Mode\n"), std::string::npos) << log;
}

// Esc in chat during a long page throws away what the receive ring holds, a few
// kilobytes; the rest of the page still reaches the screen and the capture file.
TEST_F(UtilitiesE2eTest, EscInChatDuringAFloodLosesNoMoreThanTheRingHeld) {
  test::DemoBoardProcess board({"--megabytes", "4"});
  config.captureOn = true;
  prepare(board);
  PtySession pty({DORVTERM}, options());
  dial(pty);
  pty.send("T");
  pty.send(key::alt('y'));
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(15) == "     Chat Mode - Press <ESC> To End."; }))
      << pty.screenText();
  pty.send(key::esc);
  ASSERT_TRUE(pty.waitForText("End of 4 MB flood.", 60000ms)) << pty.screenText();
  end(pty);

  // The page's lines are numbered from 0; count those the capture file lacks.
  const std::string captured = dir.readText(config.captureFileName);
  std::vector<bool> seen;
  std::size_t start = 0;
  for (std::size_t stop; (stop = captured.find('\n', start)) != std::string::npos; start = stop + 1) {
    const std::string line = captured.substr(start, stop - start);
    std::size_t digits = 1;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    if (line.empty() || line[0] != ' ' || digits == 1 || digits >= line.size() || line[digits] != ' ') continue;
    const std::size_t number = std::stoul(line.substr(1, digits - 1));
    if (number >= seen.size()) seen.resize(number + 1);
    seen[number] = true;
  }
  ASSERT_GT(seen.size(), 1000u) << "the capture holds the page";
  const auto missing = std::count(seen.begin(), seen.end(), false);
  // The ring's 3072 bytes and the loop's run of 1024 are about 50 of these lines.
  EXPECT_LE(missing, 60) << "lines lost at the Esc";
}

TEST_F(UtilitiesE2eTest, AMacroEditedAndSavedGoesToTheBoardWithAltDigit) {
  test::DemoBoardProcess board;
  prepare(board);
  PtySession pty({DORVTERM}, options());
  dial(pty);
  pty.send(key::alt('m'));
  ASSERT_TRUE(pty.waitForText("<S> - Save")) << pty.screenText();
  pty.send(key::down);
  pty.send(key::enter);
  pty.send("C^M");
  pty.send(key::enter);
  ASSERT_TRUE(pty.waitForText("ALT-1  C^M")) << pty.screenText();
  pty.send("S");
  ASSERT_TRUE(pty.waitUntil([&] { return dir.exists("dorvterm.mac"); })) << pty.screenText();
  esc(pty, "<S> - Save");
  EXPECT_FALSE(showing(pty, "SysOp: Hello there!"));
  pty.send(key::alt('1'));
  ASSERT_TRUE(pty.waitForText("SysOp: Hello there!")) << pty.screenText();
  end(pty);
  const std::string macros = dir.readText("dorvterm.mac");
  ASSERT_EQ(macros.size(), 2560u);
  EXPECT_EQ(macros.substr(256, 4), "\x03" "C^M");
}

TEST_F(UtilitiesE2eTest, AMacroFileFromAnEarlierRunIsSentWithAltDigit) {
  test::DemoBoardProcess board;
  prepare(board);
  std::string block(2560, '\0');
  block[0] = 1;
  block[1] = 'C';
  dir.write("dorvterm.mac", block);
  PtySession pty({DORVTERM}, options());
  dial(pty);
  pty.send(key::alt('0'));
  ASSERT_TRUE(pty.waitForText("SysOp: Hello there!")) << pty.screenText();
  end(pty);
}

TEST_F(UtilitiesE2eTest, BothTablesOnRewriteWhatTheBoardSendsAndWhatIsTyped) {
  test::DemoBoardProcess board;
  std::string in(256, '\0'), out(256, '\0');
  for (int i = 0; i < 256; ++i) in[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i)] = static_cast<char>(i);
  in['o'] = '0';
  out['x'] = 'C';
  dir.write("Dorvkeym.in", in);
  dir.write("Dorvkeym.out", out);
  config.translateIncoming = true;
  config.translateOutgoing = true;
  prepare(board);
  PtySession pty({DORVTERM}, options());
  dial(pty, "C0mmand (M = menu):");
  pty.send("x");
  ASSERT_TRUE(pty.waitForText("SysOp: Hell0 there!")) << pty.screenText();
  end(pty);
}

TEST_F(UtilitiesE2eTest, TheOptionsMenuSwitchesTheTablesOff) {
  test::DemoBoardProcess board;
  std::string in(256, '\0');
  for (int i = 0; i < 256; ++i) in[static_cast<std::size_t>(i)] = static_cast<char>(i);
  in['o'] = '0';
  dir.write("Dorvkeym.in", in);
  config.translateIncoming = true;
  prepare(board);
  PtySession pty({DORVTERM}, options());
  dial(pty, "C0mmand (M = menu):");
  pty.send(key::f(10));
  ASSERT_TRUE(pty.waitForText("[ MAIN MENU ]")) << pty.screenText();
  for (int i = 0; i < 5; ++i) pty.send(key::right);  // OPTIONS
  pty.send(key::enter);
  ASSERT_TRUE(pty.waitForText("Toggle Translation Table")) << pty.screenText();
  for (int i = 0; i < 10; ++i) pty.send(key::down);
  pty.send(key::enter);
  ASSERT_TRUE(pty.waitForText("[ TRANSLATION TABLE USAGE ]")) << pty.screenText();
  pty.send(key::down);
  pty.send(key::down);
  pty.send(key::down);  // "Neither"
  pty.send(key::enter);
  ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, "[ TRANSLATION TABLE USAGE ]"); })) << pty.screenText();
  esc(pty, "[ OPTIONS ]");
  esc(pty, "[ MAIN MENU ]");
  pty.send("C");
  ASSERT_TRUE(pty.waitForText("SysOp: Hello there!")) << pty.screenText();
  end(pty);
}

// The number a line of the board's throughput page starts with.
int floodNumber(const std::string& row) {
  std::size_t at = row.find_first_not_of(' ');
  if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(row[at]))) return -1;
  return std::stoi(row.substr(at));
}

TEST_F(UtilitiesE2eTest, AfterALongPageAltKShowsTheLastPageAndHomeTheOldestKeptLine) {
  test::DemoBoardProcess board({"--megabytes", "1"});
  prepare(board);
  PtySession pty({DORVTERM}, options());
  dial(pty);
  pty.send("T");
  ASSERT_TRUE(pty.waitForText("End of 1 MB flood.", 30000ms)) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(24).find("Command (M = menu):") == 0; })) << pty.screenText();
  pty.send(key::alt('k'));
  ASSERT_TRUE(pty.waitForText("[ BACK SCROLL ]")) << pty.screenText();
  // The last page: the 20 lines before the newest (the prompt), the flood's end among them.
  EXPECT_NE(pty.screenText().find("End of 1 MB flood."), std::string::npos) << pty.screenText();
  // Each line of the page fills 80 columns and then ends, so it takes two lines of the
  // back scroll, the second one empty.
  auto firstNumbered = [&](int& number) {
    for (int row = 1; row <= 20; ++row)
      if ((number = floodNumber(pty.rowText(row))) > 0) return row;
    return 0;
  };
  int lastNumber = 0;
  const int lastRow = firstNumbered(lastNumber);
  ASSERT_GT(lastRow, 0) << pty.screenText();
  ASSERT_GT(lastNumber, 1000) << pty.screenText();
  pty.send(key::home);
  // The ring keeps 250 lines: Home's top is 229 lines above the last page's top.
  int oldestNumber = 0;
  int oldestRow = 0;
  ASSERT_TRUE(pty.waitUntil([&] {
    oldestRow = firstNumbered(oldestNumber);
    return oldestRow > 0 && oldestNumber < lastNumber - 100;
  })) << pty.screenText();
  const int linesBetween = lastRow - oldestRow + 229;
  EXPECT_EQ(linesBetween % 2, 0);
  EXPECT_EQ(oldestNumber, lastNumber - linesBetween / 2) << pty.screenText();
  esc(pty, "[ BACK SCROLL ]");
  end(pty);
}

}  // namespace
}  // namespace dorv
