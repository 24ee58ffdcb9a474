// dorvterm in a pseudo-terminal with SPEAKER = audio on a sound device that does not
// exist: the program runs with the bell in its place and says so once.
#include <gtest/gtest.h>

#include <string>

#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "dorvterm_exit.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;

TEST(SpeakerE2e, AudioWithoutItsDeviceFallsBackToTheBellAndSaysWhyOnce) {
  TempDir dir;
  ASSERT_EQ(writeConfigFile(ConfigRecord::defaults(), dir.path()), 0);
  dir.write("dorvterm.ports", "COM1 = modem\nSPEAKER = audio\nSOUND DEVICE = dorv_no_such_device\n");
  PtyOptions options;
  options.workingDirectory = dir.path();
  PtySession pty({DORVTERM}, options);
  ASSERT_TRUE(pty.waitForText("OK")) << pty.screenText();
  leaveDorvterm(pty);
  const std::string line = "SPEAKER = audio: cannot open sound device \"dorv_no_such_device\"";
  ASSERT_TRUE(pty.waitForText(line, 1000ms)) << pty.screenText();
  const std::string screen = pty.screenText();
  EXPECT_EQ(screen.find(line), screen.rfind(line)) << screen;  // once on the screen left behind
  EXPECT_NE(screen.find("the bell sounds instead"), std::string::npos) << screen;
}

}  // namespace
}  // namespace dorv::test
