/*
 * Feeds bytes to a CaptureFile and checks what reaches the disk, the log lines, the windows shown
 * and whether capture is still on. Bytes gather in a buffer that goes out when it holds 5000 or
 * when the file is closed, so a write error comes to light at one of those two moments. captureOn
 * and captureFileName are shared with the object: tests change them after construction, and a
 * failed open or block write turns captureOn off.
 */
#include "terminal/session/capture_file.h"

#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "recording_windows.h"
#include "support/temp_dir.h"

namespace dorv {
namespace {

struct CaptureFileTest : ::testing::Test {
  TempDir dir;
  RecordingWindows windows;
  RecordingLog log;
  bool captureOn = true;
  std::string captureFileName = dir.file("Dorvane.Cap");
  CaptureFile capture{captureOn, captureFileName, log, windows};

  // The values repeat every 256 bytes and 5000 is not a multiple of 256, so a block written twice
  // or out of order does not match. A long pattern has every byte value in it, CR, LF and 0 too.
  static std::string pattern(std::size_t n) {
    std::string bytes;
    for (std::size_t i = 0; i < n; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
    return bytes;
  }
  void feed(const std::string& bytes) {
    for (char c : bytes) capture.captureByte(static_cast<uint8_t>(c));
  }

  // The calls expected for one error window, in order; comparing the whole transcript also shows
  // that no second window came up.
  const std::vector<std::string> captureErrorWindow = {
      "hideCursor",
      "popup 24,10-55,18 [ CAPTURE ERROR ]",
      "write 3,3 ' Error In Capture File !!!'",
      "write 3,5 '    Turning Capture Off'",
      "write 3,7 '      [ Press <ESC> ]'",
      "waitEsc",
      "restore",
      "showCursor",
  };
};

TEST_F(CaptureFileTest, BytesGoOutInBlocksOfFiveThousandAndTheRestAtClose) {
  TempDir::writeFile(captureFileName, "before");
  capture.openCaptureFile();
  const std::string bytes = pattern(12000);
  feed(bytes.substr(0, 4999));
  EXPECT_EQ(TempDir::readFile(captureFileName), "before");
  feed(bytes.substr(4999, 1));
  EXPECT_EQ(TempDir::readFile(captureFileName), "before" + bytes.substr(0, 5000));
  feed(bytes.substr(5000));
  EXPECT_EQ(TempDir::readFile(captureFileName), "before" + bytes.substr(0, 10000));
  // captureFill() is the next free place counted from 1: 12000 bytes are two blocks and 2000 left
  // over, which gives 2001, and an empty buffer gives 1.
  EXPECT_EQ(capture.captureFill(), 2001u);
  capture.closeCaptureFile();
  EXPECT_EQ(TempDir::readFile(captureFileName), "before" + bytes);
  EXPECT_EQ(capture.captureFill(), 1u);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Capture file Opened", "Capture File Closed"}));
  EXPECT_TRUE(windows.transcript.empty());
}

TEST_F(CaptureFileTest, TheBytesAreKeptExactlyWithoutLineEndConversion) {
  capture.openCaptureFile();
  // The length is given because the zero byte would otherwise end the string after five
  // characters.
  const std::string bytes("a\r\nb\n\x00\xff\x1b", 8);
  feed(bytes);
  capture.closeCaptureFile();
  capture.openCaptureFile();  // opened again later, the file grows at its end
  feed("z");
  capture.closeCaptureFile();
  EXPECT_EQ(TempDir::readFile(captureFileName), bytes + "z");
}

TEST_F(CaptureFileTest, AFileInAMissingDirectoryShowsTheCaptureErrorAndTurnsCaptureOff) {
  captureFileName = dir.file("missing/Dorvane.Cap");
  capture.openCaptureFile();
  EXPECT_FALSE(captureOn);
  EXPECT_FALSE(capture.isOpen());
  EXPECT_EQ(windows.transcript, captureErrorWindow);
  // The file was not opened, so no opened or closed line comes before the error.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Error In Capture file - Turning It Off"}));
}

TEST_F(CaptureFileTest, AFullBlockThatCannotBeWrittenClosesTheFileAndLosesTheBlock) {
  // On Linux /dev/full can be opened but refuses writes with a disk-full error, so the failure
  // comes with the 5000th byte, not at the open.
  captureFileName = "/dev/full";
  capture.openCaptureFile();
  ASSERT_TRUE(capture.isOpen());
  feed(pattern(5000));
  EXPECT_FALSE(captureOn);
  EXPECT_FALSE(capture.isOpen());
  EXPECT_EQ(capture.captureFill(), 1u);
  EXPECT_EQ(windows.transcript, captureErrorWindow);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Capture file Opened", "Capture File Closed",
                                                 "Error In Capture file - Turning It Off"}));
}

TEST_F(CaptureFileTest, AFullFileSystemEndsCaptureAtTheBlockThatDoesNotFit) {
  // The body runs in a child process, so its changes to captureOn, windows and log are not seen
  // here; the numbers 1 to 4 tell which check failed. The first block fits in 7000 bytes, the
  // second would need 10000.
  const int result = runWithFileSizeLimit(7000, [&] {
    capture.openCaptureFile();
    feed(pattern(5000));
    if (!captureOn || !capture.isOpen()) return 1;
    feed(pattern(5000));
    if (captureOn || capture.isOpen()) return 2;
    if (windows.transcript != captureErrorWindow) return 3;
    if (log.lines.size() != 3 || log.lines[1] != "Capture File Closed") return 4;
    return 0;
  });
  EXPECT_EQ(result, 0);
  // Part of the second block may have been written before the limit, so only the first 5000 bytes
  // are compared.
  EXPECT_EQ(TempDir::readFile(captureFileName).substr(0, 5000), pattern(5000));
}

TEST_F(CaptureFileTest, TheLastBytesThatCannotBeWrittenAtCloseAreReported) {
  captureFileName = "/dev/full";
  capture.openCaptureFile();
  // Four bytes stay in the buffer, so closeCaptureFile() is the first to try a write.
  feed("tail");
  capture.closeCaptureFile();
  EXPECT_FALSE(capture.isOpen());
  EXPECT_EQ(windows.transcript, captureErrorWindow);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Capture file Opened", "Capture File Closed",
                                                 "Error In Capture file - Turning It Off"}));
}

TEST_F(CaptureFileTest, AnEmptyBufferWritesNothingAtClose) {
  capture.openCaptureFile();
  capture.closeCaptureFile();
  EXPECT_TRUE(std::filesystem::exists(captureFileName));
  EXPECT_EQ(std::filesystem::file_size(captureFileName), 0u);
}

TEST_F(CaptureFileTest, EscInTheNameWindowLeavesCaptureOffAndTheFileUnopened) {
  captureOn = false;
  captureFileName = "";
  windows.edits.push_back(std::nullopt);
  capture.toggleCapture();
  EXPECT_FALSE(captureOn);
  EXPECT_FALSE(capture.isOpen());
  EXPECT_EQ(captureFileName, "Dorvane.CAP");  // the empty name still became the default
  EXPECT_FALSE(std::filesystem::exists(dir.file("Dorvane.CAP")));
  EXPECT_EQ(windows.transcript, (std::vector<std::string>{
                                    "popup 30,11-47,17 [ CAPTURE ]",
                                    "hideCursor",
                                    "write 4,3 'Capture File'",
                                    "select 8,5 'On'",
                                    "popup 20,17-60,21 [ CAPTURE FILE NAME ]",
                                    "write 3,3 'File Name: '",
                                    "edit 64/26 ''",
                                    "restore",
                                    "restore",
                                    "showCursor",
                                    "cursor 5,7",
                                }));
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(CaptureFileTest, AnEmptyTypedNameOpensTheDefaultInTheCurrentDirectory) {
  captureOn = false;
  windows.edits.push_back("");
  // The default name has no directory, so it opens in the current one; the test goes back to / so
  // that later tests do not start in dir.
  std::filesystem::current_path(dir.path());
  capture.toggleCapture();
  EXPECT_TRUE(captureOn);
  EXPECT_TRUE(capture.isOpen());
  feed("xy");
  // Cleared so that saw() finds only the windows of the second toggle, which closes the file and
  // so writes the two bytes.
  windows.transcript.clear();
  capture.toggleCapture();
  std::filesystem::current_path("/");
  EXPECT_FALSE(captureOn);
  EXPECT_FALSE(capture.isOpen());
  EXPECT_EQ(TempDir::readFile(dir.file("Dorvane.CAP")), "xy");
  EXPECT_TRUE(windows.saw("select 8,5 'Off'"));
  EXPECT_TRUE(windows.saw("wait 18"));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Capture file Opened", "Capture File Closed"}));
}

}  // namespace
}  // namespace dorv
