/*
 * Checks the session log through the file it leaves on disk and the window calls it makes. LogFile
 * shares logOn and logFileName with the fixture: a test changes them to steer the log, and the log
 * changes them when a write fails or the user picks a name. Windows are recorded as lines of text,
 * and answers to the name prompt are queued in windows.edits before toggleLog() asks for them. The
 * failure cases use a missing directory, a device that is always full and a child process with a
 * file size limit.
 */
#include "terminal/session/log_file.h"

#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "recording_windows.h"
#include "support/temp_dir.h"
#include "support/text_lines.h"

namespace dorv {
namespace {

using test::linesOf;

// log is built from the members above it, so it must be declared after them. Tests may still
// change logOn and logFileName later, because the log looks at the current values.
struct LogFileTest : ::testing::Test {
  TempDir dir;
  VirtualClock clock;
  RecordingWindows windows;
  bool logOn = true;
  std::string logFileName = dir.file("Dorvane.Log");
  LogFile log{logOn, logFileName, clock, windows};

  void SetUp() override {
    std::tm start{};
    // tm counts years from 1900 and months from 0, so 126 and 11 give December 2026, logged as
    // 26-12.
    start.tm_year = 126;
    start.tm_mon = 11;
    start.tm_mday = 22;
    start.tm_hour = 5;
    start.tm_min = 4;
    start.tm_sec = 3;
    clock.setLocalStart(start);
  }

  std::vector<std::string> logged() const { return linesOf(TempDir::readFile(logFileName)); }

  // The whole sequence for one failure. Tests compare the full transcript with it, so a second
  // error window or a missing restore also fails them.
  const std::vector<std::string> logErrorWindow = {
      "hideCursor",
      "popup 24,10-55,18 [ LOG ERROR ]",
      "write 3,3 '   Error In Log File !!!'",
      "write 3,5 '      Turning Log Off'",
      "write 3,7 '      [ Press <ESC> ]'",
      "waitEsc",
      "restore",
      "showCursor",
  };
};

TEST_F(LogFileTest, LinesAreDatedTimedAndEndInLineFeeds) {
  log.openLogFile();
  // 61 seconds after 05:04:03 is 05:05:04, so both the minute and the second must change in the
  // next stamp.
  clock.advance(61'000);
  log.writeLogLine("Modem Online");
  log.closeLogFile();
  EXPECT_EQ(TempDir::readFile(logFileName),
            "26-12-22  05:04:03  Log File Opened\n"
            "26-12-22  05:05:04  Modem Online\n"
            "26-12-22  05:05:04  Log File Closed\n");
}

TEST_F(LogFileTest, ALongTextIsCutToSeventyNineCharacters) {
  log.openLogFile();
  // The stamp with its spaces takes 20 characters and the text has 21 + 60 = 81, which makes 101;
  // the cut leaves 59 characters of the text.
  log.writeLogLine("Sending Init String: " + std::string(60, 'A'));
  // The log is still open here, so a line has to reach the file when it is written and not only at
  // closing.
  ASSERT_EQ(logged().size(), 2u);
  EXPECT_EQ(logged()[1].size(), 79u);
}

TEST_F(LogFileTest, ReopeningAppendsToWhatTheFileHeld) {
  TempDir::writeFile(logFileName, "earlier line\n");
  log.openLogFile();
  log.closeLogFile();
  auto lines = logged();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "earlier line");
  // The first 20 characters are the date, the time and the spaces after them.
  EXPECT_EQ(lines[2].substr(20), "Log File Closed");
}

TEST_F(LogFileTest, NothingIsWrittenWhileTheLogIsOff) {
  log.openLogFile();
  // The file stays open; writeLogLine() must look at the switch at each call. The one line left is
  // the opening line.
  logOn = false;
  log.writeLogLine("Modem Online");
  EXPECT_EQ(logged().size(), 1u);
}

TEST_F(LogFileTest, AStoredDosPathIsReadWithSlashes) {
  // The directory has to exist first, because the log does not create one, as the missing
  // directory test shows.
  std::filesystem::create_directory(dir.file("logs"));
  logFileName = dir.file("logs\\Dorvane.Log");
  log.openLogFile();
  log.closeLogFile();
  EXPECT_EQ(linesOf(TempDir::readFile(dir.file("logs/Dorvane.Log"))).size(), 2u);
}

TEST_F(LogFileTest, AnExistingLogIsFoundWhateverTheCaseOfItsName) {
  TempDir::writeFile(logFileName, "earlier line\n");
  logFileName = dir.file("DORVANE.LOG");
  log.openLogFile();
  log.closeLogFile();
  // Three lines are the earlier one, the opening and the closing, so the log went on in the
  // existing file instead of starting one under the new spelling.
  EXPECT_EQ(linesOf(TempDir::readFile(dir.file("Dorvane.Log"))).size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("DORVANE.LOG")));
}

TEST_F(LogFileTest, AFileInAMissingDirectoryShowsTheLogErrorAndTurnsTheLogOff) {
  logFileName = dir.file("no-such-dir/Dorvane.Log");
  log.openLogFile();
  EXPECT_FALSE(logOn);
  EXPECT_FALSE(log.isOpen());
  EXPECT_EQ(windows.transcript, logErrorWindow);
  log.writeLogLine("Modem Online");  // nothing, no second window
  EXPECT_EQ(windows.transcript.size(), logErrorWindow.size());
}

TEST_F(LogFileTest, ADeviceThatRefusesTheLineClosesTheLogWithTheErrorWindow) {
  // On Linux this device can be opened, but writes to it fail as on a full disk, so the error
  // comes from the write and not from the open.
  logFileName = "/dev/full";
  log.openLogFile();  // the opening line already fails
  EXPECT_FALSE(logOn);
  EXPECT_FALSE(log.isOpen());
  EXPECT_EQ(windows.transcript, logErrorWindow);
}

// The opening line takes 20 + 15 + 1 = 36 bytes and "Line One" 29, together 65 of the 82 allowed.
// The third line needs 47 and would reach 112, so its write fails.
TEST_F(LogFileTest, AFullFileSystemTurnsTheLogOffAtTheLineThatDoesNotFit) {
  // Room for the opening line and one more; the third line does not fit.
  const int result = runWithFileSizeLimit(36 * 2 + 10, [&] {
    log.openLogFile();
    log.writeLogLine("Line One");
    // The child has its own copy of logOn and windows, so they must be checked here; the parent
    // sees only the exit code, whose number tells which check failed.
    if (!logOn || windows.saw("waitEsc")) return 1;
    log.writeLogLine("Line Two that does not fit");
    if (logOn || log.isOpen()) return 2;
    if (windows.transcript != logErrorWindow) return 3;
    log.writeLogLine("Line Three");  // the log is off: nothing, no second window
    if (windows.transcript.size() != logErrorWindow.size()) return 4;
    return 0;
  });
  EXPECT_EQ(result, 0);
  auto lines = logged();
  // At least two, not exactly two: 17 bytes were still free, so the start of the third line may be
  // in the file.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(20), "Log File Opened");
  EXPECT_EQ(lines[1].substr(20), "Line One");
}

TEST_F(LogFileTest, SwitchedOnAndOffTheLogHasTheOpeningLineAndNoClosingOne) {
  logOn = false;
  // The name prompt gives back the name already set, so the file stays in the temporary directory.
  windows.edits.push_back(logFileName);
  log.toggleLog();
  EXPECT_TRUE(logOn);
  EXPECT_EQ(windows.transcript, (std::vector<std::string>{
                                    "popup 30,11-47,17 [ LOG FILE ]",
                                    "hideCursor",
                                    "write 5,3 'Log File'",
                                    "select 8,5 'On'",
                                    "popup 20,17-60,21 [ LOG FILE NAME ]",
                                    "write 3,3 'File Name: '",
                                    "edit 64/26 '" + logFileName + "'",
                                    "restore",
                                    "showCursor",
                                    "restore",
                                    "cursor 5,7",
                                }));
  windows.transcript.clear();
  log.toggleLog();
  EXPECT_FALSE(logOn);
  EXPECT_FALSE(log.isOpen());
  EXPECT_EQ(windows.transcript, (std::vector<std::string>{
                                    "popup 30,11-47,17 [ LOG FILE ]",
                                    "hideCursor",
                                    "write 5,3 'Log File'",
                                    "select 8,5 'Off'",
                                    "wait 18",
                                    "showCursor",
                                    "restore",
                                    "cursor 5,7",
                                }));
  // Switching off closes the file without the "Log File Closed" line that closeLogFile() writes.
  auto lines = logged();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(20), "Log File Opened");
}

TEST_F(LogFileTest, EscInTheNameWindowLeavesTheLogOffAndTheNameAsItWas) {
  logOn = false;
  // nullopt stands for Esc at the prompt, unlike an empty string, which is an answer and selects
  // the default name.
  windows.edits.push_back(std::nullopt);
  log.toggleLog();
  EXPECT_FALSE(logOn);
  EXPECT_FALSE(log.isOpen());
  EXPECT_EQ(logFileName, dir.file("Dorvane.Log"));
  EXPECT_EQ(windows.depth, 0);
  EXPECT_EQ(windows.transcript.back(), "cursor 5,7");
}

TEST_F(LogFileTest, AnEmptyNameBecomesTheDefaultAndALongOneIsCut) {
  logOn = false;
  windows.edits.push_back("");
  logFileName = "";
  // The default name has no directory, so the file goes to the current one; this keeps it in the
  // temporary directory.
  std::filesystem::current_path(dir.path());
  log.toggleLog();
  EXPECT_EQ(logFileName, "Dorvane.LOG");
  EXPECT_TRUE(std::filesystem::exists(dir.file("Dorvane.LOG")));
  log.toggleLog();  // off
  // Queued only now, because switching off asks for no name. At 65 characters it is one over the
  // limit of 64.
  windows.edits.push_back(std::string(65, 'n'));
  log.toggleLog();
  EXPECT_EQ(logFileName, std::string(64, 'n'));
  log.closeLogFile();
  // The current directory belongs to the whole process, so it would otherwise carry over to the
  // tests that run after this one.
  std::filesystem::current_path("/");
}

}  // namespace
}  // namespace dorv
