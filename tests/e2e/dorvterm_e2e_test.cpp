// dorvterm in a pseudo-terminal, against the demo board on 127.0.0.1: the fatal starts,
// a whole call (status line, the modem's answers, the board's ANSI screens, a chat
// string, the board hanging up, Alt-X) with its log, a crash, and a long page captured
// whole while a dialog holds the loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "demo_board_call.h"
#include "demo_board_process.h"
#include "dorvterm_exit.h"
#include "log_texts.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;

class DemoDir {
 public:
  std::string path() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void writeConfig(const ConfigRecord& record) const { ASSERT_EQ(writeConfigFile(record, path()), 0); }
  void writePorts(int boardPort) const {
    write("dorvterm.ports", "COM1 = modem\nDIAL 555-1234 = 127.0.0.1:" + std::to_string(boardPort) + "\n");
  }

 private:
  TempDir dir_;
  std::filesystem::path path_ = dir_.path();
};

PtyOptions in(const DemoDir& dir) {
  PtyOptions options;
  options.workingDirectory = dir.path();
  return options;
}

void expectRestored(PtySession& pty) {
  EXPECT_FALSE(pty.altScreen()) << pty.screenText();
  EXPECT_TRUE(pty.cursorVisible());
  EXPECT_TRUE(pty.modesRestored());
}

struct FatalStart {
  const char* name;
  const char* fileBytes;  // nullptr: no configuration file
  std::size_t size;
  std::vector<std::string> lines;
};

class DorvtermFatalStart : public ::testing::TestWithParam<FatalStart> {};

TEST_P(DorvtermFatalStart, PrintsTheMessageAndEndsWithOne) {
  DemoDir dir;
  const FatalStart& c = GetParam();
  if (c.fileBytes) {
    std::string bytes(c.fileBytes, c.size);
    if (bytes.size() == configRecordSize) {
      ConfigBytes record = ConfigRecord::defaults().encode();
      record[0] = 4;
      record[1] = '2', record[2] = '.', record[3] = '0', record[4] = '0';
      bytes.assign(record.begin(), record.end());
    }
    dir.write("dorvterm.cfg", bytes);
  }
  PtySession pty({DORVTERM}, in(dir));
  auto status = pty.waitForExit(5000ms);
  ASSERT_TRUE(status) << pty.screenText();
  EXPECT_TRUE(status->exited(1));
  for (const std::string& line : c.lines) EXPECT_TRUE(pty.waitForText(line, 100ms)) << pty.screenText();
  expectRestored(pty);

  // The message is on standard error; standard output has none of it.
  PtySession quiet({"/bin/sh", "-c", std::string("exec ") + DORVTERM + " 2>errors.txt"}, in(dir));
  auto quietStatus = quiet.waitForExit(5000ms);
  ASSERT_TRUE(quietStatus) << quiet.screenText();
  EXPECT_TRUE(quietStatus->exited(1));
  for (const std::string& line : c.lines) {
    if (line.empty()) continue;
    EXPECT_NE(dir.read("errors.txt").find(line), std::string::npos) << dir.read("errors.txt");
    EXPECT_EQ(quiet.transcript().find(line), std::string::npos) << quiet.transcript();
  }
}

// The other ways the program cannot run: each ends with its message on standard error
// and status 1, the host terminal as it was.
TEST(DorvtermE2e, APortThatCannotBeOpenedEndsWithStatusOne) {
  DemoDir dir;
  dir.writeConfig(ConfigRecord::defaults());
  dir.write("dorvterm.ports", "COM1 = /nonexistent/ttyS9\n");
  PtySession pty({"/bin/sh", "-c", std::string("exec ") + DORVTERM + " 2>errors.txt"}, in(dir));
  auto status = pty.waitForExit(10000ms);
  ASSERT_TRUE(status) << pty.screenText();
  EXPECT_TRUE(status->exited(1));
  EXPECT_NE(dir.read("errors.txt").find("Com Port Fatal Error !!!"), std::string::npos) << dir.read("errors.txt");
  EXPECT_TRUE(pty.waitForText("Thanks For Using DorvTerm !!!", 500ms)) << pty.screenText();  // standard output
  expectRestored(pty);
}

TEST(DorvtermE2e, StandardInputThatIsNoTerminalEndsWithStatusOne) {
  DemoDir dir;
  dir.writeConfig(ConfigRecord::defaults());
  PtySession pty({"/bin/sh", "-c", std::string("exec ") + DORVTERM + " </dev/null 2>errors.txt"}, in(dir));
  auto status = pty.waitForExit(5000ms);
  ASSERT_TRUE(status) << pty.screenText();
  EXPECT_TRUE(status->exited(1));
  EXPECT_NE(dir.read("errors.txt").find("must be a terminal"), std::string::npos) << dir.read("errors.txt");
  expectRestored(pty);
}

const char shortFile[] = "only a few bytes";
const char fullRecord[configRecordSize] = {};

INSTANTIATE_TEST_SUITE_P(
    Messages, DorvtermFatalStart,
    ::testing::Values(
        FatalStart{"Missing", nullptr, 0,
                   {"Fatal - Dorvane Terminal configuration file missing or dos error.",
                    "Run dorvcfg in this directory to make dorvterm.cfg, then start dorvterm again."}},
        FatalStart{"Unreadable", shortFile, sizeof shortFile - 1,
                   {"Fatal - Error In Dorvane Terminal configuration file !!!",
                    "Please run DorvCfg and configure DorvTerm again !!!"}},
        FatalStart{"WrongVersion", fullRecord, sizeof fullRecord,
                   {"Fatal - Wrong Dorvane Terminal Configuration File Version !!!",
                    "Please run DorvCfg and configure DorvTerm again !!!"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DorvtermE2e, ACallToTheDemoBoard) {
  DemoBoardProcess board;
  DemoDir dir;
  dir.writeConfig(ConfigRecord::defaults());
  dir.writePorts(board.port());
  PtySession pty({DORVTERM}, in(dir));

  // The status line of a default configuration, black on grey, and the modem's answer.
  ASSERT_TRUE(pty.waitForText("Offline 00:00")) << pty.screenText();
  EXPECT_EQ(pty.rowText(25).substr(0, 24), "Alt-Z - Help  F10 - Menu");
  EXPECT_NE(pty.rowText(25).find("COM1 1200 N81"), std::string::npos);
  Cell status = pty.cellAt(1, 25);
  EXPECT_EQ(status.background.index, 7);
  EXPECT_EQ(status.foreground.index, 0);
  EXPECT_TRUE(pty.cellAt(80, 25).blink);
  ASSERT_TRUE(pty.waitForText("OK")) << pty.screenText();
  EXPECT_EQ(pty.rowText(1), "ATZ");
  EXPECT_EQ(pty.rowText(2), "OK");

  // Dialling: Online, the board's screens in colour.
  pty.send("ATDT555-1234\r");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find(" Online ") != std::string::npos; }))
      << pty.screenText();
  ASSERT_TRUE(pty.waitForText("Welcome to The Loopback Board")) << pty.screenText();
  ASSERT_TRUE(pty.waitForText("Command (M = menu):")) << pty.screenText();
  // The welcome box as the board draws it: a double frame at (8,2)-(71,8) in light
  // cyan on blue, the greeting in yellow on blue, on a cleared screen.
  EXPECT_EQ(pty.glyphAt(8, 2), U'╔') << pty.screenText();
  EXPECT_EQ(pty.glyphAt(71, 2), U'╗');
  EXPECT_EQ(pty.glyphAt(8, 8), U'╚');
  EXPECT_EQ(pty.glyphAt(71, 8), U'╝');
  EXPECT_EQ(pty.cellAt(8, 2).foreground.index, 14);
  EXPECT_EQ(pty.cellAt(8, 2).background.index, 4);
  const std::string greeting = pty.rowText(3);
  const auto at = greeting.find("Welcome to The Loopback Board");
  ASSERT_NE(at, std::string::npos);
  int column = 1;
  for (std::size_t i = 0; i < at; ++i)
    if ((static_cast<unsigned char>(greeting[i]) & 0xC0) != 0x80) ++column;
  EXPECT_EQ(pty.cellAt(column, 3).foreground.index, 11);
  EXPECT_EQ(pty.cellAt(column, 3).background.index, 4);
  EXPECT_EQ(pty.cellAt(40, 4).background.index, 4);  // inside the box: blue blanks
  EXPECT_EQ(pty.screenText().find("ATZ"), std::string::npos);

  // A chat string clears the screen and shows itself at the top.
  pty.send("c");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(1).rfind("SysOp Chat Mode", 0) == 0; })) << pty.screenText();
  EXPECT_EQ(pty.screenText().find("Main Menu"), std::string::npos) << pty.screenText();

  // The board logs us off and hangs up.
  pty.send("g");
  ASSERT_TRUE(pty.waitForText("NO CARRIER")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find("Offline ") != std::string::npos; }))
      << pty.screenText();

  // Alt-X, Enter: the farewell in the restored terminal.
  pty.send("\x1bx");
  ASSERT_TRUE(pty.waitForText("[ E X I T ]")) << pty.screenText();
  EXPECT_NE(pty.screenText().find("Exit Dorvane: Yes No"), std::string::npos) << pty.screenText();
  pty.send("\r");
  auto status2 = pty.waitForExit(5000ms);
  ASSERT_TRUE(status2) << pty.screenText();
  EXPECT_TRUE(status2->exited(0));
  EXPECT_TRUE(pty.waitForText("Thanks For Using DorvTerm !!!", 500ms)) << pty.screenText();
  expectRestored(pty);

  const std::vector<std::string> expected = {"Log File Opened", "Sending Init String: ATZ^M", "Modem Online",
                                             "Modem Offline", "Log File Closed"};
  EXPECT_EQ(logTexts(dir.read("Dorvane.Log")), expected) << dir.read("Dorvane.Log");
}

TEST(DorvtermE2e, AMalformedPortsLineIsReportedAndDoesNotStopTheProgram) {
  DemoDir dir;
  dir.writeConfig(ConfigRecord::defaults());
  dir.write("dorvterm.ports", "# ports\nCOM1 = modem\nthis line is wrong\n");
  PtySession pty({DORVTERM}, in(dir));
  ASSERT_TRUE(pty.waitForText("Offline 00:00")) << pty.screenText();
  leaveDorvterm(pty);
  EXPECT_TRUE(pty.waitForText("dorvterm.ports line 3", 500ms)) << pty.screenText();
  EXPECT_TRUE(pty.waitForText("Thanks For Using DorvTerm !!!", 100ms)) << pty.screenText();
}

// A ports file whose bad line holds control sequences (the alternate screen, a hidden
// cursor, a window title): the problem is shown once, escaped, after the end, and the
// terminal stays as the program left it.
TEST(DorvtermE2e, ControlBytesInThePortsFileNeverReachTheTerminal) {
  DemoDir dir;
  dir.writeConfig(ConfigRecord::defaults());
  dir.write("dorvterm.ports", "COM1 = modem\n\x1b[?1049h\x1b[?25l\x1b]2;owned\x07 = 1\n");
  PtySession pty({DORVTERM}, in(dir));
  ASSERT_TRUE(pty.waitForText("Offline 00:00")) << pty.screenText();
  leaveDorvterm(pty);
  EXPECT_TRUE(pty.waitForText("Thanks For Using DorvTerm !!!", 500ms)) << pty.screenText();
  expectRestored(pty);
  const std::string shown = "dorvterm.ports line 2: unknown setting \\x1b[?1049h\\x1b[?25l\\x1b]2;owned\\x07";
  EXPECT_TRUE(pty.waitForText(shown, 500ms)) << pty.screenText();
  const std::string written = pty.transcript();
  EXPECT_EQ(written.find("owned\x07"), std::string::npos);
  EXPECT_EQ(written.find(shown), written.rfind(shown)) << "the problem is told once";
}

// A terminal that cannot show the screen well gets one warning before the screen is
// taken, readable after the end.
TEST(DorvtermE2e, ADumbTerminalAndALocaleThatIsNotUtf8AreWarnedOfOnce) {
  DemoDir dir;
  dir.writeConfig(ConfigRecord::defaults());
  PtyOptions options = in(dir);
  options.environment["TERM"] = "dumb";
  options.environment["LANG"] = "C";
  PtySession pty({DORVTERM}, options);
  ASSERT_TRUE(pty.waitForText("Offline 00:00")) << pty.screenText();
  leaveDorvterm(pty);
  // A dumb terminal has no screen of its own to leave: the warning is told again where
  // the cleared screen is left, once on it.
  EXPECT_TRUE(pty.waitForText("TERM is \"dumb\"", 500ms)) << pty.screenText();
  const std::string told = "LANG=C is not a UTF-8 locale";
  const std::string shown = pty.screenText();
  ASSERT_NE(shown.find(told), std::string::npos) << shown;
  EXPECT_EQ(shown.find(told), shown.rfind(told)) << shown;
  const std::string written = pty.transcript();
  EXPECT_LT(written.find(told), written.find("Offline 00:00")) << "before the screen is taken";

  // With an alternate screen the warning is told once, before it, and stays readable.
  options.environment["TERM"] = "xterm-256color";
  PtySession xterm({DORVTERM}, options);
  ASSERT_TRUE(xterm.waitForText("Offline 00:00")) << xterm.screenText();
  xterm.send("\x1bx");
  ASSERT_TRUE(xterm.waitForText("[ E X I T ]")) << xterm.screenText();
  xterm.send("\r");
  ASSERT_TRUE(xterm.waitForExit(5000ms));
  EXPECT_TRUE(xterm.waitForText(told, 500ms)) << xterm.screenText();
  const std::string all = xterm.transcript();
  EXPECT_EQ(all.find(told), all.rfind(told)) << "told once";
}

TEST(DorvtermE2e, ACrashEndsWithTheFatalErrorLineAndARestoredTerminal) {
  DemoDir dir;
  dir.writeConfig(ConfigRecord::defaults());
  PtySession pty({DORVTERM}, in(dir));
  ASSERT_TRUE(pty.waitForText("Offline 00:00")) << pty.screenText();
  pty.sendSignal(SIGSEGV);
  auto status = pty.waitForExit(5000ms);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited(128 + SIGSEGV));
  EXPECT_TRUE(pty.waitForText("Fatal Error Number 216 At Address: ", 500ms)) << pty.screenText();
  expectRestored(pty);

  // The line is on standard error.
  PtySession quiet({"/bin/sh", "-c", std::string("exec ") + DORVTERM + " 2>errors.txt"}, in(dir));
  ASSERT_TRUE(quiet.waitForText("Offline 00:00")) << quiet.screenText();
  quiet.sendSignal(SIGFPE);
  auto quietStatus = quiet.waitForExit(5000ms);
  ASSERT_TRUE(quietStatus);
  EXPECT_TRUE(quietStatus->exited(128 + SIGFPE));
  EXPECT_NE(dir.read("errors.txt").find("Fatal Error Number 200 At Address: "), std::string::npos);
  EXPECT_EQ(quiet.transcript().find("Fatal Error Number"), std::string::npos);
  expectRestored(quiet);
}

// SIGTERM ends the program as Alt-X does, its files closed, but says so in its status
// rather than with the farewell.
TEST(DorvtermE2e, TermEndsWithTheFilesClosedAnd128PlusTheSignal) {
  DemoBoardProcess board;
  DemoDir dir;
  ConfigRecord config = ConfigRecord::defaults();
  config.captureOn = true;
  dir.writeConfig(config);
  dir.writePorts(board.port());
  PtySession pty({DORVTERM}, in(dir));
  ASSERT_NO_FATAL_FAILURE(dialDemoBoard(pty));
  pty.sendSignal(SIGTERM);
  auto status = pty.waitForExit(5000ms);
  ASSERT_TRUE(status) << pty.screenText();
  EXPECT_TRUE(status->exited(128 + SIGTERM)) << status->code << " " << status->signal;
  EXPECT_EQ(pty.transcript().find("Thanks For Using DorvTerm"), std::string::npos) << pty.screenText();
  expectRestored(pty);
  const std::vector<std::string> texts = logTexts(dir.read("Dorvane.Log"));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "Log File Closed");
  // The capture buffer reached its file.
  EXPECT_NE(dir.read("Dorvane.Cap").find("Command (M = menu):"), std::string::npos);
}

// A board's burst of bells neither holds the screen nor the keyboard: the text after the
// bells shows and a key typed then is answered, whatever SPEAKER says. Each bell once
// froze the loop for the tone's length, 200 of them for over 40 seconds.
class DorvtermBells : public ::testing::TestWithParam<const char*> {};

TEST_P(DorvtermBells, TwoHundredBellsThenAKeyIsAnsweredAtOnce) {
  DemoBoardProcess board;
  DemoDir dir;
  dir.writeConfig(ConfigRecord::defaults());
  dir.write("dorvterm.ports", std::string("COM1 = modem\nSPEAKER = ") + GetParam() +
                                  "\nDIAL 555-1234 = 127.0.0.1:" + std::to_string(board.port()) + "\n");
  PtySession pty({DORVTERM}, in(dir));
  ASSERT_NO_FATAL_FAILURE(dialDemoBoard(pty));
  pty.send("b");
  ASSERT_TRUE(pty.waitForText("The bells have rung.", 10000ms)) << pty.screenText();
  pty.send("w");
  ASSERT_TRUE(pty.waitForText("Welcome to The Loopback Board", 10000ms)) << pty.screenText();
  const std::string written = pty.transcript();
  const auto rung = std::count(written.begin(), written.end(), '\a');
  if (std::string_view(GetParam()) == "bell") {
    EXPECT_GE(rung, 1);
    EXPECT_LT(rung, 200);  // a burst faster than the tone merges
  } else {
    EXPECT_EQ(rung, 0);
  }
  pty.send("\x1bx");
  ASSERT_TRUE(pty.waitForText("[ E X I T ]")) << pty.screenText();
  pty.send("\r");
  ASSERT_TRUE(pty.waitForExit(5000ms));
}

INSTANTIATE_TEST_SUITE_P(Speakers, DorvtermBells, ::testing::Values("off", "bell"));

// A file-size limit reached while capturing is a failed write, as a full disk is: the
// capture is turned off with its error box and the program goes on; the limit once
// ended it (SIGXFSZ) with the host terminal left raw in the alternate screen.
TEST(DorvtermE2e, AFileSizeLimitTurnsCaptureOffAndTheProgramGoesOn) {
  DemoBoardProcess board({"--megabytes", "1"});
  DemoDir dir;
  ConfigRecord config = ConfigRecord::defaults();
  config.captureOn = true;
  dir.writeConfig(config);
  dir.writePorts(board.port());
  const std::string command = std::string("ulimit -f 64 && exec ") + DORVTERM;
  PtySession pty({"/bin/sh", "-c", command}, in(dir));
  ASSERT_NO_FATAL_FAILURE(dialDemoBoard(pty));
  pty.send("t");
  ASSERT_TRUE(pty.waitForText("Error In Capture File !!!", 30000ms)) << pty.screenText();
  EXPECT_TRUE(pty.waitForText("Turning Capture Off")) << pty.screenText();
  EXPECT_TRUE(pty.running());
  pty.send("\x1b");
  ASSERT_TRUE(pty.waitForText("End of 1 MB flood.", 60000ms)) << pty.screenText();
  pty.send("\x1bx");
  ASSERT_TRUE(pty.waitForText("[ E X I T ]")) << pty.screenText();
  pty.send("\r");
  auto status = pty.waitForExit(10000ms);
  ASSERT_TRUE(status) << pty.screenText();
  EXPECT_TRUE(status->exited(0));
  EXPECT_TRUE(pty.waitForText("Thanks For Using DorvTerm !!!", 500ms)) << pty.screenText();
  expectRestored(pty);
  EXPECT_LE(std::filesystem::file_size(dir.file("Dorvane.Cap")), 64u * 512u);
}

// The flood page's lines as the capture file keeps them: the shown characters only.
std::string floodLineText(std::size_t n) {
  static constexpr char shades[] = {'\xB0', '\xB1', '\xB2', '\xDB'};
  std::string line = " " + std::to_string(n) + " ";
  for (std::size_t i = line.size(); i < 72; ++i) line += shades[(i + n) % 4];
  return line + " \xB3\xC4\xC5\xDA\xBF\xC0\xD9\r\n";
}

TEST(DorvtermE2e, NothingIsLostWhileADialogHoldsTheLoop) {
  DemoBoardProcess board({"--megabytes", "2"});
  DemoDir dir;
  ConfigRecord config = ConfigRecord::defaults();
  config.captureOn = true;
  dir.writeConfig(config);
  dir.writePorts(board.port());
  PtySession pty({DORVTERM}, in(dir));
  ASSERT_NO_FATAL_FAILURE(dialDemoBoard(pty));

  // The page is asked for and, at once, the exit question holds the loop for a few
  // seconds while the page arrives.
  pty.send("t\x1bx");
  ASSERT_TRUE(pty.waitForText("[ E X I T ]")) << pty.screenText();
  std::this_thread::sleep_for(3s);
  pty.send("\x1b");
  ASSERT_TRUE(pty.waitForText("End of 2 MB flood.", 60000ms)) << pty.screenText();
  pty.send("\x1bx");
  ASSERT_TRUE(pty.waitForText("[ E X I T ]")) << pty.screenText();
  pty.send("\r");
  ASSERT_TRUE(pty.waitForExit(10000ms));

  const std::string captured = dir.read("Dorvane.Cap");
  auto first = captured.find(floodLineText(0));
  ASSERT_NE(first, std::string::npos);
  std::size_t at = first, lines = 0;
  while (captured.compare(at, floodLineText(lines).size(), floodLineText(lines)) == 0) {
    at += floodLineText(lines).size();
    ++lines;
  }
  // 2 MB of flood is over 20000 lines; every one of them arrived whole and in order.
  EXPECT_GT(lines, 20000u);
  EXPECT_NE(captured.find("End of 2 MB flood.", at), std::string::npos);
  EXPECT_LT(captured.find("End of 2 MB flood.", at) - at, 200u) << "a line went missing after line " << lines;
}

}  // namespace
}  // namespace dorv::test
