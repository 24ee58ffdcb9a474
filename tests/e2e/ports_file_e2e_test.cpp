// dorvterm with a dorvterm.ports that names what is not there or holds what no value
// may hold: each such line is told after the end with its number and what is wrong, at
// most twenty of them and then how many more; a file over a megabyte is not read. The
// program runs in every case.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "dorvterm_exit.h"
#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace dorv::test {
namespace {

using namespace std::chrono_literals;

// Runs dorvterm on the ports file, leaves it, and gives what it wrote.
std::string transcriptWith(TempDir& dir, const std::string& ports) {
  EXPECT_EQ(writeConfigFile(ConfigRecord::defaults(), dir.path()), 0);
  dir.write("dorvterm.ports", ports);
  PtyOptions options;
  options.workingDirectory = dir.path();
  PtySession pty({DORVTERM}, options);
  EXPECT_TRUE(pty.waitForText("Offline 00:00")) << pty.screenText();
  leaveDorvterm(pty);
  EXPECT_TRUE(pty.waitForText("Thanks For Using DorvTerm !!!", 1000ms)) << pty.screenText();
  return pty.transcript();
}

TEST(PortsFileE2e, EachValueThatCannotBeUsedIsToldWithItsLine) {
  TempDir dir;
  dir.write("keyfile", std::string_view("not a folder"));
  const std::string ports = std::string("SSH KEYS = keyfile\n") +
                            "SSH KNOWN HOSTS = nowhere/known_hosts\n"
                            "DIAL 1 = ssh://@127.0.0.1\n"
                            "DIAL 2 = " + std::string(300, 'h') + ":23\n" +
                            std::string("DIAL 3 = 127.0.0.1\0:23\n", 23) +
                            "SOUND DEVICE = dorv_no_such_device\n"
                            "SPEAKER = record:nowhere/tones.txt\n"
                            "LPT1 = nowhere/lp0\n"
                            "COM1 = modem\n";
  const std::string written = transcriptWith(dir, ports);
  const std::vector<std::string> told = {
      "dorvterm.ports line 1: SSH KEYS: keyfile is not a folder",
      "dorvterm.ports line 2: SSH KNOWN HOSTS: the folder nowhere does not exist",
      "dorvterm.ports line 3: no user name before \"@\": ssh://@127.0.0.1",
      "dorvterm.ports line 4: host name longer than 253 characters (300)",
      "dorvterm.ports line 5: DIAL 3: a control character (0x00) in the value",
      "dorvterm.ports line 6: SOUND DEVICE: the sound system knows no device dorv_no_such_device",
      "dorvterm.ports line 7: SPEAKER = record:FILE: the folder nowhere does not exist",
      "dorvterm.ports line 8: LPT1: the folder nowhere does not exist",
  };
  for (const std::string& line : told) EXPECT_NE(written.find(line + "\r\n"), std::string::npos) << line << "\n" << written;
  EXPECT_EQ(written.find("dorvterm.ports line 9"), std::string::npos);
  EXPECT_FALSE(dir.exists("nowhere"));
}

TEST(PortsFileE2e, TwentyProblemsAreToldThenHowManyMore) {
  TempDir dir;
  std::string ports;
  for (int line = 0; line < 30; ++line) ports += "not a setting\n";
  const std::string written = transcriptWith(dir, ports);
  EXPECT_NE(written.find("dorvterm.ports line 20: expected NAME = VALUE\r\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("dorvterm.ports line 21"), std::string::npos) << written;
  EXPECT_NE(written.find("dorvterm.ports: 10 more problems not shown\r\n"), std::string::npos) << written;
}

TEST(PortsFileE2e, AFileOverAMegabyteIsNotRead) {
  TempDir dir;
  std::string ports;
  while (ports.size() <= 2 * 1024 * 1024) ports += "DIAL 5551234 = bbs.example.org:2323\n";
  const std::string written = transcriptWith(dir, ports);
  EXPECT_NE(written.find("dorvterm.ports: larger than 1 MB, so it is not read; every port is the modem\r\n"),
            std::string::npos)
      << written;
  EXPECT_EQ(written.find("dorvterm.ports line"), std::string::npos);
}

}  // namespace
}  // namespace dorv::test
