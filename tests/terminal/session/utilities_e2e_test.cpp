// The back scroll, screen images, chat, macros, the translation tables and the main
// menu in a real pseudo-terminal, calling the demo board on 127.0.0.1 through the
// built-in modem: real keys decoded from the bytes a terminal sends, the real display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "e2e/demo_board_process.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"

namespace dorv {
namespace {

using namespace std::chrono_literals;
using test::PtyOptions;
using test::PtySession;
namespace key = test::terminalKeys;

struct UtilitiesE2eTest : ::testing::Test {
  test::DemoBoardProcess board;
  TempDir dir;

  UtilitiesE2eTest() {
    dir.write("dorvterm.ports", "COM1 = modem\nDIAL 555-1234 = 127.0.0.1:" + std::to_string(board.port()) + "\n");
  }
  PtyOptions options() const {
    PtyOptions o;
    o.workingDirectory = dir.path();
    return o;
  }
  static bool showing(PtySession& pty, std::string_view text) {
    return pty.screenText().find(text) != std::string::npos;
  }
  // Waits until the board's prompt is on the screen.
  static void connected(PtySession& pty) {
    ASSERT_TRUE(pty.waitForText("Command (M = menu):")) << pty.screenText();
  }
  // A lone Esc, told from Alt plus a key by the quiet after it.
  static void esc(PtySession& pty, std::string_view gone) {
    pty.send(key::esc);
    ASSERT_TRUE(pty.waitUntil([&] { return !showing(pty, gone); })) << pty.screenText();
  }
  static void end(PtySession& pty) {
    pty.send(key::alt('x'));
    auto status = pty.waitForExit();
    ASSERT_TRUE(status && status->exited(0)) << pty.transcript();
    EXPECT_TRUE(pty.modesRestored());
  }
};

TEST_F(UtilitiesE2eTest, ChatWithTheSysOpSplitsTheScreenAndGivesItBack) {
  PtySession pty({UTILITIES_DEMO, "555-1234"}, options());
  connected(pty);
  pty.send("C");
  ASSERT_TRUE(pty.waitForText("SysOp: Hello there!")) << pty.screenText();
  pty.send(key::alt('y'));
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(15) == "     Chat Mode - Press <ESC> To End."; }))
      << pty.screenText();
  EXPECT_FALSE(showing(pty, "SysOp: Hello there!"));
  // Letters the board takes for no command, so it stays silent.
  pty.send("hey");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(16) == "hey"; })) << pty.screenText();
  pty.send(key::enter);
  pty.send("bye");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(17) == "bye"; })) << pty.screenText();
  esc(pty, "Chat Mode - Press");
  EXPECT_TRUE(showing(pty, "SysOp: Hello there!"));
  end(pty);
}

TEST_F(UtilitiesE2eTest, AMacroEditedAndSavedGoesToTheBoardWithAltDigit) {
  PtySession pty({UTILITIES_DEMO, "555-1234"}, options());
  connected(pty);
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
  const auto macros = dir.read("dorvterm.mac");
  ASSERT_EQ(macros.size(), 2560u);
  EXPECT_EQ(std::string(macros.begin() + 256, macros.begin() + 260), "\x03" "C^M");
}

TEST_F(UtilitiesE2eTest, TheMenuRunsBackScrollAndAltIAppendsTwoImages) {
  PtySession pty({UTILITIES_DEMO, "555-1234"}, options());
  connected(pty);
  pty.send(key::f(10));
  ASSERT_TRUE(pty.waitForText("[ MAIN MENU ]")) << pty.screenText();
  for (int i = 0; i < 4; ++i) pty.send(key::right);
  pty.send(key::enter);
  ASSERT_TRUE(pty.waitForText("Back Scroll             Alt-K")) << pty.screenText();
  pty.send("B");
  ASSERT_TRUE(pty.waitForText("[ BACK SCROLL ]")) << pty.screenText();
  EXPECT_FALSE(showing(pty, "[ MAIN MENU ]"));
  // The page holds what the board showed up to the line before the newest, its prompt;
  // Down brings the prompt in at the foot of the page.
  EXPECT_TRUE(showing(pty, "[G] Goodbye (log off)"));
  EXPECT_FALSE(showing(pty, "Command (M = menu):"));
  pty.send(key::down);
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(20).find("Command (M = menu):") == 0; })) << pty.screenText();
  esc(pty, "[ BACK SCROLL ]");
  EXPECT_TRUE(showing(pty, "Back Scroll             Alt-K"));
  esc(pty, "Back Scroll             Alt-K");
  esc(pty, "[ MAIN MENU ]");
  pty.send(key::alt('i'));
  ASSERT_TRUE(pty.waitUntil([&] { return dir.exists("Dorvane.IMG"); })) << pty.screenText();
  pty.send(key::alt('i'));
  ASSERT_TRUE(pty.waitUntil([&] {
    const std::string text = dir.readText("Dorvane.IMG");
    return std::count(text.begin(), text.end(), '\n') == 48;
  })) << dir.readText("Dorvane.IMG");
  EXPECT_NE(dir.readText("Dorvane.IMG").find("Command (M = menu):"), std::string::npos);
  end(pty);
}

TEST_F(UtilitiesE2eTest, BothTablesOnRewriteWhatTheBoardSendsAndWhatIsTyped) {
  std::string in(256, '\0'), out(256, '\0');
  for (int i = 0; i < 256; ++i) in[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i)] = static_cast<char>(i);
  in['o'] = '0';
  out['x'] = 'C';
  dir.write("Dorvkeym.in", in);
  dir.write("Dorvkeym.out", out);
  PtySession pty({UTILITIES_DEMO, "555-1234", "--translate"}, options());
  ASSERT_TRUE(pty.waitForText("C0mmand (M = menu):")) << pty.screenText();
  pty.send("x");
  ASSERT_TRUE(pty.waitForText("SysOp: Hell0 there!")) << pty.screenText();
  end(pty);
}

// The number a line of the board's throughput page starts with.
int floodNumber(const std::string& row) {
  std::size_t at = row.find_first_not_of(' ');
  if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(row[at]))) return -1;
  return std::stoi(row.substr(at));
}

TEST(UtilitiesE2eLongPage, AltKShowsTheLastPageAndHomeTheOldestKeptLine) {
  test::DemoBoardProcess board({"--megabytes", "1"});
  TempDir dir;
  dir.write("dorvterm.ports", "COM1 = modem\nDIAL 555-1234 = 127.0.0.1:" + std::to_string(board.port()) + "\n");
  PtyOptions options;
  options.workingDirectory = dir.path();
  PtySession pty({UTILITIES_DEMO, "555-1234"}, options);
  ASSERT_TRUE(pty.waitForText("Command (M = menu):")) << pty.screenText();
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
  pty.send(key::esc);
  ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("[ BACK SCROLL ]") == std::string::npos; }));
  pty.send(key::alt('x'));
  auto status = pty.waitForExit();
  ASSERT_TRUE(status && status->exited(0)) << pty.transcript();
}

}  // namespace
}  // namespace dorv
