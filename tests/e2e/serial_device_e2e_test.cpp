// dorvterm in a pseudo-terminal on a serial device: another pseudo-terminal behind a
// link stands for a USB adapter, the test plays the far end on its master. The port's
// own dorvterm.ports lines map received CR to CR LF, send Enter as CR LF and stamp the
// received lines; the device is pulled out and plugged in again during the session, and
// Alt-R turns the screen's stamps off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "dorvterm_exit.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/pty_device.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool rowMatches(const PtySession& pty, int row, const std::string& pattern) {
  return std::regex_match(pty.rowText(row), std::regex(pattern));
}

TEST(SerialDeviceE2e, LineEndsEnterTimeStampsAndADeviceThatComesBack) {
  TempDir temp;
  const std::filesystem::path dir = temp.path();
  PtyDevice device(dir / "ttyUSB-adapter");
  ConfigRecord config = ConfigRecord::defaults();
  config.comPort = 2;
  config.logOn = true;
  config.captureOn = true;
  ASSERT_EQ(writeConfigFile(config, dir.string()), 0);
  std::ofstream(dir / "dorvterm.ports") << "COM2 = " << device.path() << "\n"
                                        << "COM2 REOPEN = on\n"
                                           "COM2 RECEIVED CR = CR LF\n"
                                           "COM2 ENTER = CR LF\n"
                                           "COM2 CAPTURE TIMESTAMPS = on\n"
                                           "COM2 SCREEN TIMESTAMPS = on\n";
  PtyOptions options;
  options.workingDirectory = dir.string();
  PtySession pty({DORVTERM}, options);
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find("COM2") != std::string::npos; })) << pty.screenText();

  // Lines that end in CR alone each get a row of their own, their time on the screen.
  const std::string screenStamp = R"(\[\d\d:\d\d:\d\d\.\d\d\d\] )";
  device.write("first\rsecond\r");
  ASSERT_TRUE(pty.waitUntil([&] { return rowMatches(pty, 2, screenStamp + "second"); })) << pty.screenText();
  EXPECT_TRUE(rowMatches(pty, 1, screenStamp + "first")) << pty.screenText();
  // Not on line when it started (the device was not open yet), so the modem got its
  // init string first.
  pty.send("hi\r");
  EXPECT_EQ(device.read(8), "ATZ\rhi\r\n");

  // Pulled out: told, and the screen stays as it was.
  device.goAway();
  ASSERT_TRUE(pty.waitForText("[ SERIAL DEVICE ]")) << pty.screenText() << readFile(dir / "Dorvane.Log");
  EXPECT_TRUE(pty.waitForText("Gone")) << pty.screenText();
  EXPECT_TRUE(rowMatches(pty, 1, screenStamp + "first")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find("Offline") != std::string::npos; })) << pty.screenText();

  // Plugged in again: told, and the line works with the same settings.
  device.comeBack();
  ASSERT_TRUE(pty.waitForText("Back")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find("Online") != std::string::npos; })) << pty.screenText();
  device.write("third\r");
  ASSERT_TRUE(pty.waitUntil([&] { return rowMatches(pty, 3, screenStamp + "third"); })) << pty.screenText();
  EXPECT_EQ(::cfgetospeed(&static_cast<const termios&>(device.modes())), speed_t{B1200});
  pty.send("ok\r");
  EXPECT_EQ(device.read(4), "ok\r\n");

  // Alt-R turns the screen's stamps off: the next line has none (the capture keeps its own).
  pty.send("\x1br");
  ASSERT_TRUE(pty.waitForText("[ TIME STAMPS ]")) << pty.screenText();
  ASSERT_TRUE(pty.waitUntil([&] { return pty.screenText().find("[ TIME STAMPS ]") == std::string::npos; }))
      << pty.screenText();
  device.write("fourth\r");
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(4) == "fourth"; })) << pty.screenText();

  leaveDorvterm(pty);
  const std::string log = readFile(dir / "Dorvane.Log");
  EXPECT_NE(log.find("COM2 Device Gone - " + device.path()), std::string::npos) << log;
  EXPECT_NE(log.find("COM2 Device Back - " + device.path()), std::string::npos) << log;
  EXPECT_NE(log.find("Screen Time Stamps Turned Off"), std::string::npos) << log;
  // The capture file has the mapped line ends, each line with its date and time.
  const std::string stamp = R"(\[\d\d-\d\d-\d\d \d\d:\d\d:\d\d\.\d\d\d\] )";
  const std::string capture = readFile(dir / "Dorvane.Cap");
  EXPECT_TRUE(std::regex_match(capture, std::regex(stamp + "first\r\n" + stamp + "second\r\n" + stamp + "third\r\n" + stamp + "fourth\r\n")))
      << capture;
}

}  // namespace
}  // namespace dorv::test
