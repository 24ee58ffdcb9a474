#include "platform/pc/ports_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace dorv {
namespace {

namespace fs = std::filesystem;

TEST(PortsFile, EmptyTextGivesTheDefaults) {
  PortsConfig c = parsePortsFile("");
  for (int port = 1; port <= 4; ++port) EXPECT_TRUE(c.isModem(port)) << port;
  EXPECT_FALSE(c.isModem(0));
  EXPECT_FALSE(c.isModem(5));
  EXPECT_TRUE(c.dial.empty());
  EXPECT_FALSE(c.pace);
  EXPECT_EQ(c.lpt[0], "/dev/lp0");
  EXPECT_EQ(c.lpt[1], "/dev/lp1");
  EXPECT_EQ(c.speaker, "bell");
  EXPECT_FALSE(c.emsKilobytes);
  EXPECT_TRUE(c.problems.empty());
}

TEST(PortsFile, TheDocumentedExample) {
  PortsConfig c = parsePortsFile(
      "# lines are NAME = VALUE; blanks around \"=\" are ignored; \"#\" starts a comment\n"
      "COM1 = modem                  # the built-in modem (below); the default\n"
      "COM2 = /dev/ttyUSB0           # a serial device (termios)\n"
      "DIAL 5551234 = bbs.example.org:2323   # phonebook of the built-in modem\n"
      "PACE = on                     # built-in modem delivers received data at the port speed\n"
      "LPT1 = /dev/usb/lp0           # a printer device, or \"|COMMAND\" to pipe to a spooler\n"
      "LPT2 = |lp -d office\n"
      "SPEAKER = bell                # bell (default), off, audio, or record:FILE\n");
  EXPECT_TRUE(c.problems.empty()) << c.problems.front();
  EXPECT_TRUE(c.isModem(1));
  EXPECT_FALSE(c.isModem(2));
  EXPECT_EQ(c.com[1], "/dev/ttyUSB0");
  EXPECT_TRUE(c.isModem(3));
  EXPECT_EQ(c.lookUpDial("555-1234"), "bbs.example.org:2323");
  EXPECT_TRUE(c.pace);
  EXPECT_EQ(c.lpt[0], "/dev/usb/lp0");
  EXPECT_EQ(c.lpt[1], "|lp -d office");
  EXPECT_EQ(c.speaker, "bell");
}

// One line each: what it sets, checked through a probe of the result.
TEST(PortsFile, SettingsTable) {
  struct Case {
    const char* line;
    std::function<bool(const PortsConfig&)> holds;
  };
  const Case cases[] = {
      {"COM4=/dev/ttyS3", [](auto& c) { return c.com[3] == "/dev/ttyS3" && !c.isModem(4); }},
      {"  com3   =   MODEM  ", [](auto& c) { return c.isModem(3); }},
      {"COM2 = /dev/ttyS1\tcomment-less\t", [](auto& c) { return c.com[1] == "/dev/ttyS1\tcomment-less"; }},
      {"DIAL (555) 12-34 = [::1]:2323", [](auto& c) { return c.lookUpDial("5551234") == "[::1]:2323"; }},
      {"DIAL 1 = localhost", [](auto& c) { return c.lookUpDial(" 1 ") == "localhost"; }},
      {"dial 77 = 127.0.0.1:23", [](auto& c) { return c.lookUpDial("77") == "127.0.0.1:23"; }},
      {"PACE = off", [](auto& c) { return !c.pace; }},
      {"PACE = Yes", [](auto& c) { return c.pace; }},
      {"LPT2 = |lp -d room#2", [](auto& c) { return c.lpt[1] == "|lp -d room#2"; }},
      {"SPEAKER = OFF", [](auto& c) { return c.speaker == "off"; }},
      {"SPEAKER = audio", [](auto& c) { return c.speaker == "audio"; }},
      {"SPEAKER = record:/tmp/tones.txt", [](auto& c) { return c.speaker == "record:/tmp/tones.txt"; }},
      {"DIAL 555-2222 = ssh://sysop@bbs.example.org:2222",
       [](auto& c) { return c.lookUpDial("5552222") == "ssh://sysop@bbs.example.org:2222"; }},
      {"DIAL 3 = SSH://[::1]:2200/", [](auto& c) { return c.lookUpDial("3") == "SSH://[::1]:2200/"; }},
      {"DIAL 4 = raw://gateway.example.org:5000", [](auto& c) { return c.lookUpDial("4") == "raw://gateway.example.org:5000"; }},
      {"DIAL 5 = Telnet://[::1]:2323/", [](auto& c) { return c.lookUpDial("5") == "Telnet://[::1]:2323/"; }},
      {"SSH NEW HOST KEYS = accept", [](auto& c) { return c.sshAcceptNewHostKeys; }},
      {"ssh new host keys = REFUSE", [](auto& c) { return !c.sshAcceptNewHostKeys; }},
      {"SSH KNOWN HOSTS = /tmp/known hosts", [](auto& c) { return c.sshKnownHosts == "/tmp/known hosts"; }},
      {"SSH KEYS = /tmp/keys", [](auto& c) { return c.sshKeys == "/tmp/keys"; }},
      {"SOUND DEVICE = hw:1,0", [](auto& c) { return c.soundDevice == "hw:1,0"; }},
      {"EMS = 1024", [](auto& c) { return c.emsKilobytes == 1024; }},
      {"EMS = 0", [](auto& c) { return c.emsKilobytes == 0; }},
      {"#COM1 = /dev/null", [](auto& c) { return c.isModem(1); }},
      {"   # only a comment", [](auto& c) { return c.isModem(1); }},
      {"COM1 = /dev/ttyS0\r", [](auto& c) { return c.com[0] == "/dev/ttyS0"; }},
      {"COM2 RECEIVED CR = CR LF",
       [](auto& c) { return c.options(2).receivedCr == ReceivedLineEnd::crLf && c.isModem(2) && !c.options(1).mapsReceived(); }},
      {"com2 received cr = crlf", [](auto& c) { return c.options(2).receivedCr == ReceivedLineEnd::crLf; }},
      {"COM3 RECEIVED CR = ignore", [](auto& c) { return c.options(3).receivedCr == ReceivedLineEnd::ignored; }},
      {"COM3 RECEIVED CR = CR", [](auto& c) { return !c.options(3).mapsReceived(); }},
      {"COM4  RECEIVED  LF = Cr Lf", [](auto& c) { return c.options(4).receivedLf == ReceivedLineEnd::crLf; }},
      {"COM1 RECEIVED LF = IGNORE", [](auto& c) { return c.options(1).receivedLf == ReceivedLineEnd::ignored; }},
      {"COM1 ENTER = CR LF", [](auto& c) { return c.options(1).enter == EnterSends::crLf; }},
      {"COM1 ENTER = lf", [](auto& c) { return c.options(1).enter == EnterSends::lf; }},
      {"COM1 ENTER = CR", [](auto& c) { return c.options(1).enter == EnterSends::cr; }},
      {"COM2 CAPTURE TIMESTAMPS = on",
       [](auto& c) { return c.options(2).captureTimeStamps && !c.options(2).screenTimeStamps; }},
      {"COM2 SCREEN TIMESTAMPS = yes",
       [](auto& c) { return c.options(2).screenTimeStamps && !c.options(2).captureTimeStamps; }},
      {"COM2 REOPEN = on", [](auto& c) { return c.options(2).reopen && !c.options(1).reopen; }},
      {"COM2 REOPEN = off", [](auto& c) { return !c.options(2).reopen; }},
  };
  for (const Case& k : cases) {
    PortsConfig c = parsePortsFile(k.line);
    EXPECT_TRUE(c.problems.empty()) << k.line << ": " << (c.problems.empty() ? "" : c.problems.front());
    EXPECT_TRUE(k.holds(c)) << k.line;
  }
}

TEST(PortsFile, MalformedLinesAreReportedByNumberAndSkipped) {
  const char* bad[] = {
      "COM1",                       // no "="
      "COM5 = /dev/ttyS4",          // no such port
      "COM1 =",                     // no value
      "= modem",                    // no name
      "DIAL = host",                // no number
      "DIAL 123 = host:99999",      // port out of range
      "DIAL 123 = host:",           // empty port
      "DIAL 123 = ::1",             // v6 address without brackets
      "DIAL 123 = my host",         // blank in host
      "DIAL 123 = ssh://me@host:0",  // port out of range
      "DIAL 123 = ssh://a b@host",  // blank in user
      "DIAL 123 = ssh://me@host/x", // a path
      "DIAL 123 = raw://host:0",    // port out of range
      "DIAL 123 = raw://",          // no host
      "DIAL 123 = telnet://host/x", // a path
      "SSH NEW HOST KEYS = maybe",
      "PACE = sometimes",
      "SPEAKER = loud",
      "SPEAKER = record:",
      "EMS = -5",
      "EMS = lots",
      "EMS = 99999999999",
      "LPT1 = |",
      "LPT3 = /dev/lp2",
      "MODEM = fast",
      "COM2 RECEIVED CR = LF",      // not one of CR, CR LF, IGNORE
      "COM2 RECEIVED LF = CR",
      "COM2 RECEIVED = CR LF",
      "COM2 ENTER = CR CR",
      "COM2 REOPEN = sometimes",
      "COM2 SCREEN TIMESTAMPS = 2",
      "COM5 REOPEN = on",           // no such port
      "COM2X = /dev/ttyS1",
  };
  for (const char* line : bad) {
    std::string text = std::string("COM2 = /dev/ttyS1\n\n") + line + "\nCOM3 = /dev/ttyS2\n";
    PortsConfig c = parsePortsFile(text);
    ASSERT_EQ(c.problems.size(), 1u) << line;
    EXPECT_TRUE(c.problems[0].starts_with("dorvterm.ports line 3: ")) << c.problems[0];
    // The lines around it still count, and the bad line changed nothing.
    EXPECT_EQ(c.com[1], "/dev/ttyS1") << line;
    EXPECT_EQ(c.com[2], "/dev/ttyS2") << line;
    EXPECT_TRUE(c.isModem(1)) << line;
    EXPECT_EQ(c.speaker, "bell") << line;
    EXPECT_FALSE(c.pace) << line;
    EXPECT_FALSE(c.emsKilobytes) << line;
    EXPECT_EQ(c.lpt[0], "/dev/lp0") << line;
    EXPECT_TRUE(c.dial.empty()) << line;
    const PortOptions& o = c.options(2);
    EXPECT_TRUE(!o.mapsReceived() && o.enter == EnterSends::cr && !o.reopen && !o.screenTimeStamps) << line;
  }
}

TEST(PortsFile, EveryBadLineIsReported) {
  PortsConfig c = parsePortsFile("junk\r\nCOM1 = /dev/ttyS0\r\nmore junk\r\n");
  ASSERT_EQ(c.problems.size(), 2u);
  EXPECT_TRUE(c.problems[0].starts_with("dorvterm.ports line 1: "));
  EXPECT_TRUE(c.problems[1].starts_with("dorvterm.ports line 3: "));
  EXPECT_EQ(c.com[0], "/dev/ttyS0");
}

TEST(PortsFile, LaterLineWins) {
  PortsConfig c = parsePortsFile("SPEAKER = off\nSPEAKER = bell\nDIAL 1 = a\nDIAL 1 = b\n");
  EXPECT_EQ(c.speaker, "bell");
  EXPECT_EQ(c.lookUpDial("1"), "b");
}

// A setting given twice: the later line holds and the repeat is told, once per line.
TEST(PortsFile, ASettingGivenAgainIsReported) {
  struct Case {
    std::string text;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"COM1 = modem\ncom1 = /dev/ttyS0\n", {"dorvterm.ports line 2: com1 is given again (first on line 1); this line holds"}},
      {"DIAL 555-1234 = a\nDIAL 5551234 = b\nDIAL 555 1234 = c\n",
       {"dorvterm.ports line 2: DIAL 5551234 is given again (first on line 1); this line holds",
        "dorvterm.ports line 3: DIAL 555 1234 is given again (first on line 2); this line holds"}},
      {"DIAL 1 = a\nDIAL 2 = b\nCOM1 = modem\nCOM2 = modem\n", {}},
      {"COM2 = /dev/ttyS1\nCOM2 REOPEN = on\nCOM2 ENTER = CR LF\nCOM3 REOPEN = on\n", {}},
      {"COM2 RECEIVED CR = CR LF\ncom2  received cr = ignore\n",
       {"dorvterm.ports line 2: com2  received cr is given again (first on line 1); this line holds"}},
      {"SPEAKER = loud\nSPEAKER = off\n", {"dorvterm.ports line 1: SPEAKER must be bell, off, audio or record:FILE"}},
  };
  for (const Case& c : cases) EXPECT_EQ(parsePortsFile(c.text).problems, c.problems) << c.text;
}

// What a bad line holds is shown escaped and cut: no byte of it can act on the
// terminal the problem is printed on.
TEST(PortsFile, ABadLineIsShownEscapedAndCut) {
  const std::string hostile = "\x1b[?1049h\x1b[?25l\x1b]2;owned\x07 = 1\n";
  PortsConfig c = parsePortsFile(hostile + "COM1 = modem\nX" + std::string(500, 'x') + "\x1b = 1\n");
  ASSERT_EQ(c.problems.size(), 2u);
  EXPECT_EQ(c.problems[0], "dorvterm.ports line 1: unknown setting \\x1b[?1049h\\x1b[?25l\\x1b]2;owned\\x07");
  EXPECT_TRUE(c.problems[1].starts_with("dorvterm.ports line 3: unknown setting Xxxx")) << c.problems[1];
  EXPECT_TRUE(c.problems[1].ends_with("...")) << c.problems[1];
  EXPECT_LT(c.problems[1].size(), 150u);
  for (const std::string& problem : c.problems)
    for (char ch : problem) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << problem;
}

TEST(PortsFile, UnknownNumberHasNoDialEntry) {
  PortsConfig c = parsePortsFile("DIAL 5551234 = bbs.example.org");
  EXPECT_FALSE(c.lookUpDial("5551235"));
  EXPECT_FALSE(c.lookUpDial(""));
}

class PortsFileOnDisk : public ::testing::Test {
 protected:
  TempDir temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(PortsFileOnDisk, MissingFileMeansEveryPortIsTheModem) {
  PortsConfig c = loadPortsFile(dir_.string());
  for (int port = 1; port <= 4; ++port) EXPECT_TRUE(c.isModem(port));
  EXPECT_TRUE(c.problems.empty());
}

TEST_F(PortsFileOnDisk, FoundWhateverItsCase) {
  std::ofstream(dir_ / "DorvTerm.PORTS") << "COM1 = /dev/ttyS0\nbad line\n";
  PortsConfig c = loadPortsFile(dir_.string());
  EXPECT_EQ(c.com[0], "/dev/ttyS0");
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_TRUE(c.problems[0].starts_with("dorvterm.ports line 2: "));
}

TEST_F(PortsFileOnDisk, ADirectoryOfThatNameIsReported) {
  fs::create_directory(dir_ / "DorvTerm.Ports");
  PortsConfig c = loadPortsFile(dir_.string());
  EXPECT_TRUE(c.isModem(1));
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_EQ(c.problems[0], "dorvterm.ports: is a directory, not a file; every port is the modem");
}

TEST_F(PortsFileOnDisk, APipeOfThatNameIsReportedNotRead) {
  ASSERT_EQ(::mkfifo((dir_ / "dorvterm.ports").c_str(), 0600), 0);
  PortsConfig c = loadPortsFile(dir_.string());
  EXPECT_TRUE(c.isModem(1));
  ASSERT_EQ(c.problems.size(), 1u);
}

}  // namespace
}  // namespace dorv
