/*
 * Tests how the text of a ports file becomes a PortsConfig: settings that take effect, and a list
 * of problems for lines that are wrong. parsePortsFile works on text alone; given a PortsMachine
 * as well, it also looks up folders, files and sound devices that values name, which the tests
 * answer from a fixed list. loadPortsFile first finds and judges the file in a directory, then
 * yields the same kind of result. A refused line leaves its setting as it was and parsing goes on,
 * so many tests check both the problem text and the settings around it.
 */
#include "platform/pc/ports_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace dorv {
namespace {

namespace fs = std::filesystem;

// A machine of a few known places and sound devices; everything else is not there.
class FakeMachine final : public PortsMachine {
 public:
  // Paths are matched exactly, so one that is not listed counts as missing even when its folder is
  // listed: /home/u is a folder here, while /home/u/known_hosts is missing.
  std::map<std::string, Place> places{{"/home/u/keys", Place::folder},
                                      {"/home/u/keyfile", Place::other},
                                      {"/home/u", Place::folder},
                                      {"/tmp", Place::folder},
                                      {"/dev/usb", Place::folder}};
  std::set<std::string> devices{"default", "hw:1,0"};

  Place placeOf(const std::string& path) const override {
    const auto it = places.find(path);
    return it == places.end() ? Place::missing : it->second;
  }
  bool soundDeviceKnown(const std::string& name) const override { return devices.contains(name); }
};

TEST(PortsFile, EmptyTextGivesTheDefaults) {
  PortsConfig c = parsePortsFile("");
  // Ports are counted from 1 but stored from 0, so COM1 is com[0] and LPT1 is lpt[0]. The numbers
  // 0 and 5, just outside the range, are answered with false.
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
  // A # after a blank ends the value, so the text behind it, even with quotes and a bar in it, is
  // dropped along with the blanks before it.
  PortsConfig c = parsePortsFile(
      "# lines are NAME = VALUE; blanks around \"=\" are ignored; \"#\" starts a comment\n"
      "COM1 = modem                  # the built-in modem (below); the default\n"
      "COM2 = /dev/ttyUSB0           # a serial device (termios)\n"
      "DIAL 5551234 = bbs.example.org:2323   # phonebook of the built-in modem\n"
      "PACE = on                     # built-in modem delivers received data at the port speed\n"
      "LPT1 = /dev/usb/lp0           # a printer device, or \"|COMMAND\" to pipe to a spooler\n"
      "LPT2 = |lp -d office\n"
      "SPEAKER = bell                # bell (default), off, audio, or record:FILE\n");
  // GoogleTest evaluates the streamed part when the check fails, so front is not called on an
  // empty list.
  EXPECT_TRUE(c.problems.empty()) << c.problems.front();
  EXPECT_TRUE(c.isModem(1));
  EXPECT_FALSE(c.isModem(2));
  EXPECT_EQ(c.com[1], "/dev/ttyUSB0");
  EXPECT_TRUE(c.isModem(3));
  // The file writes the number as 5551234 and the lookup as 555-1234; both come down to the same
  // digits and so to the same entry.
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
      {"ICE COLORS = on", [](auto& c) { return c.iceColors && c.iceColorsFor("555-1234"); }},
      {"ice colors = off", [](auto& c) { return !c.iceColors; }},
      {"ICE COLORS 555-1234 = on",
       [](auto& c) { return !c.iceColors && c.iceColorsFor("(555) 1234") && !c.iceColorsFor("5550000"); }},
  };
  for (const Case& k : cases) {
    PortsConfig c = parsePortsFile(k.line);
    EXPECT_TRUE(c.problems.empty()) << k.line << ": " << (c.problems.empty() ? "" : c.problems.front());
    EXPECT_TRUE(k.holds(c)) << k.line;
  }
}

TEST(PortsFile, MalformedLinesAreReportedByNumberAndSkipped) {
  // Ports 0 and 99999 fall outside 1 to 65535, and 99999999999 is more than 32 bits can hold, so
  // the number must be refused and not wrapped. The colons of a bare ::1 cannot be told from the
  // one before a port, hence the brackets. COM2X must not pass as COM2 with something after it.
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
    // Many of the bad option lines name COM2, so a value taken in spite of its error would show in
    // this port's options.
    const PortOptions& o = c.options(2);
    EXPECT_TRUE(!o.mapsReceived() && o.enter == EnterSends::cr && !o.reopen && !o.screenTimeStamps) << line;
  }
}

TEST(PortsFile, EveryBadLineIsReported) {
  // The carriage returns must be gone before a value is stored, or COM1 would be /dev/ttyS0 with
  // one attached.
  PortsConfig c = parsePortsFile("junk\r\nCOM1 = /dev/ttyS0\r\nmore junk\r\n");
  ASSERT_EQ(c.problems.size(), 2u);
  EXPECT_TRUE(c.problems[0].starts_with("dorvterm.ports line 1: "));
  EXPECT_TRUE(c.problems[1].starts_with("dorvterm.ports line 3: "));
  EXPECT_EQ(c.com[0], "/dev/ttyS0");
}

TEST(PortsFile, LaterLineWins) {
  // The second DIAL 1 replaces the entry of the first, so a lookup cannot come upon the older
  // address.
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
  // Printable ASCII runs from 0x20 to 0x7e; 0x7f is the delete character and is excluded.
  for (const std::string& problem : c.problems)
    for (char ch : problem) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << problem;
}

TEST(PortsFile, UnknownNumberHasNoDialEntry) {
  // The number looked up below differs in its last digit alone: a number must match in full, and
  // an empty one matches nothing.
  PortsConfig c = parsePortsFile("DIAL 5551234 = bbs.example.org");
  EXPECT_FALSE(c.lookUpDial("5551235"));
  EXPECT_FALSE(c.lookUpDial(""));
}

// Values whose form is wrong, each told with the line and what is wrong with it.
TEST(PortsFile, AValueOfTheWrongFormSaysWhatIsWrong) {
  struct Case {
    std::string line;
    std::string problem;  // empty: taken
  };
  // A host may have 253 characters, counted without user and port: 253 letters and :23 are taken,
  // 254 are refused. A value may have 4096, which is checked before the host, since the host of
  // 4194304 letters is refused for the length of the value. A tab is a control character that is
  // let through. The explicit 25 carries the text past its zero byte, with 12 characters before it
  // and 12 after. The split literal keeps the 0 from being read as another hex digit of the
  // escape.
  const Case cases[] = {
      {"DIAL 1 = ssh://@bbs.example.org", "no user name before \"@\": ssh://@bbs.example.org"},
      {"DIAL 1 = ssh://sysop@bbs.example.org", ""},
      {"DIAL 1 = ssh://bbs.example.org", ""},
      {"DIAL 1 = " + std::string(253, 'a') + ":23", ""},
      {"DIAL 1 = " + std::string(254, 'a') + ":23", "host name longer than 253 characters (254)"},
      {"DIAL 1 = ssh://me@" + std::string(300, 'b'), "host name longer than 253 characters (300)"},
      {std::string("DIAL 1 = bbs\0.example.org", 25), "DIAL 1: a control character (0x00) in the value"},
      {"LPT1 = /dev/lp\x1b" "0", "LPT1: a control character (0x1B) in the value"},
      {"SSH KEYS = /home/u/\x7fkeys", "SSH KEYS: a control character (0x7F) in the value"},
      {"LPT2 = |lp -d\toffice", ""},
      {"ICE COLORS = bright", "ICE COLORS must be on or off"},
      {"COM2 = " + std::string(4097, 'x'), "COM2: value longer than 4096 characters (4097)"},
      {"DIAL 1 = " + std::string(4 * 1024 * 1024, 'h'), "DIAL 1: value longer than 4096 characters (4194304)"},
  };
  for (const Case& c : cases) {
    const PortsConfig config = parsePortsFile(c.line);
    // Enough to tell the case in a failure message without printing four million letters.
    const std::string shown = c.line.substr(0, 60);
    if (c.problem.empty()) {
      EXPECT_TRUE(config.problems.empty()) << shown << ": " << config.problems.front();
    } else {
      ASSERT_EQ(config.problems.size(), 1u) << shown;
      EXPECT_EQ(config.problems[0], "dorvterm.ports line 1: " + c.problem) << shown;
      EXPECT_TRUE(config.dial.empty()) << shown;
    }
  }
}

// What the values name is looked up on the machine: a folder that is not there, a
// file where a folder belongs and the other way round, a sound device nobody knows.
TEST(PortsFile, APlaceOrDeviceThatIsNotThereSaysSo) {
  struct Case {
    const char* line;
    const char* problem;  // empty: taken
  };
  // A file that does not exist yet is taken as long as its folder does: /home/u/known_hosts and
  // /dev/usb/lp0 are not listed, but their folders are. A missing folder, a folder in a file's
  // place and a file in a folder's place give different messages. A printer command after the bar,
  // a bare lp0 and %d/keys name no place that can be looked up here, so they are left alone.
  const Case cases[] = {
      {"SSH KEYS = /home/u/keys", ""},
      {"SSH KEYS = /home/u/keyfile", "SSH KEYS: /home/u/keyfile is not a folder"},
      {"SSH KEYS = /nowhere/keys", "SSH KEYS: the folder /nowhere/keys does not exist"},
      {"SSH KEYS = %d/keys", ""},  // the SSH library's own notation: not to be told from here
      {"SSH KNOWN HOSTS = /home/u/known_hosts", ""},
      {"SSH KNOWN HOSTS = /nowhere/known_hosts", "SSH KNOWN HOSTS: the folder /nowhere does not exist"},
      {"SSH KNOWN HOSTS = /home/u/keys", "SSH KNOWN HOSTS: /home/u/keys is a folder, not a file"},
      {"SSH KNOWN HOSTS = /home/u/keyfile/known", "SSH KNOWN HOSTS: /home/u/keyfile is not a folder"},
      {"SOUND DEVICE = hw:1,0", ""},
      {"SOUND DEVICE = hdmi-sound", "SOUND DEVICE: the sound system knows no device hdmi-sound"},
      {"SPEAKER = record:/tmp/tones.txt", ""},
      {"SPEAKER = record:/nowhere/tones.txt", "SPEAKER = record:FILE: the folder /nowhere does not exist"},
      {"SPEAKER = record:/tmp", "SPEAKER = record:FILE: /tmp is a folder, not a file"},
      {"LPT1 = /dev/usb/lp0", ""},
      {"LPT1 = /nowhere/lp0", "LPT1: the folder /nowhere does not exist"},
      {"LPT2 = /tmp", "LPT2: /tmp is a folder, not a file"},
      {"LPT2 = |lp -d office", ""},
      {"LPT2 = lp0", ""},  // in the current folder
  };
  const FakeMachine machine;
  for (const Case& c : cases) {
    // The lookup happens in this call. The same line is parsed again below without a machine,
    // which shows that the problem comes from the lookup and not from the form.
    const PortsConfig config = parsePortsFile(c.line, machine);
    if (*c.problem == '\0') {
      EXPECT_TRUE(config.problems.empty()) << c.line << ": " << config.problems.front();
    } else {
      ASSERT_EQ(config.problems.size(), 1u) << c.line;
      EXPECT_EQ(config.problems[0], std::string("dorvterm.ports line 1: ") + c.problem);
    }
    // The form alone is fine in every case.
    EXPECT_TRUE(parsePortsFile(c.line).problems.empty()) << c.line;
  }
  // A refused value changes nothing; an unknown sound device stays the one asked for,
  // so the speaker says it cannot open it rather than playing on another.
  const PortsConfig refused = parsePortsFile("SSH KEYS = /nowhere\nLPT1 = /nowhere/lp\nSOUND DEVICE = x\n", machine);
  EXPECT_EQ(refused.sshKeys, "");
  EXPECT_EQ(refused.lpt[0], "/dev/lp0");
  EXPECT_EQ(refused.soundDevice, "x");
}

// Twenty problems are shown, then how many more there were.
TEST(PortsFile, AtMostTwentyProblemsAndACountOfTheRest) {
  struct Case {
    int badLines;
    // The length of the problem list, with the closing count line included.
    std::size_t shown;
    const char* last;
  };
  const Case cases[] = {
      {20, 20, "dorvterm.ports line 20: expected NAME = VALUE"},
      {21, 21, "dorvterm.ports: 1 more problem not shown"},
      {200000, 21, "dorvterm.ports: 199980 more problems not shown"},
  };
  for (const Case& c : cases) {
    std::string text;
    for (int i = 0; i < c.badLines; ++i) text += "junk\n";
    const PortsConfig config = parsePortsFile(text + "COM2 = /dev/ttyS1\n");
    ASSERT_EQ(config.problems.size(), c.shown) << c.badLines;
    EXPECT_EQ(config.problems.front(), "dorvterm.ports line 1: expected NAME = VALUE");
    EXPECT_EQ(config.problems.back(), c.last);
    EXPECT_EQ(config.com[1], "/dev/ttyS1") << "the lines after them still count";
  }
}

class PortsFileOnDisk : public ::testing::Test {
 protected:
  FakeMachine machine_;
  TempDir temp_;
  // Built from temp_, so it must stay declared below it: members are initialised in the order of
  // their declaration.
  fs::path dir_ = temp_.path();
};

TEST_F(PortsFileOnDisk, MissingFileMeansEveryPortIsTheModem) {
  PortsConfig c = loadPortsFile(dir_.string(), machine_);
  for (int port = 1; port <= 4; ++port) EXPECT_TRUE(c.isModem(port));
  EXPECT_TRUE(c.problems.empty());
}

TEST_F(PortsFileOnDisk, FoundWhateverItsCase) {
  // The stream is a temporary and closes at the end of the statement, so the text is in the file
  // before it is loaded.
  std::ofstream(dir_ / "DorvTerm.PORTS") << "COM1 = /dev/ttyS0\nbad line\n";
  PortsConfig c = loadPortsFile(dir_.string(), machine_);
  EXPECT_EQ(c.com[0], "/dev/ttyS0");
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_TRUE(c.problems[0].starts_with("dorvterm.ports line 2: "));
}

TEST_F(PortsFileOnDisk, ADirectoryOfThatNameIsReported) {
  fs::create_directory(dir_ / "DorvTerm.Ports");
  PortsConfig c = loadPortsFile(dir_.string(), machine_);
  EXPECT_TRUE(c.isModem(1));
  ASSERT_EQ(c.problems.size(), 1u);
  // The problem concerns the file as a whole, so it carries no line number.
  EXPECT_EQ(c.problems[0], "dorvterm.ports: is a directory, not a file; every port is the modem");
}

TEST_F(PortsFileOnDisk, APipeOfThatNameIsReportedNotRead) {
  // Opening a pipe for reading normally waits for a writer, and there is none here. The loader has
  // to find out what it has before it reads, or the test would hang.
  ASSERT_EQ(::mkfifo((dir_ / "dorvterm.ports").c_str(), 0600), 0);
  PortsConfig c = loadPortsFile(dir_.string(), machine_);
  EXPECT_TRUE(c.isModem(1));
  ASSERT_EQ(c.problems.size(), 1u);
}

TEST_F(PortsFileOnDisk, AFileOverOneMegabyteIsNotRead) {
  std::string text = "COM2 = /dev/ttyS1\n";
  // The COM2 line has 18 bytes with its newline. Filling with # to one byte short of the limit and
  // adding a newline gives exactly maxPortsFileBytes. The filler is a comment line, so it adds no
  // problem of its own.
  text += std::string(maxPortsFileBytes - text.size() - 1, '#') + "\n";
  {
    std::ofstream(dir_ / "dorvterm.ports", std::ios::binary) << text;
    const PortsConfig c = loadPortsFile(dir_.string(), machine_);
    EXPECT_TRUE(c.problems.empty()) << "one megabyte is still read";
    EXPECT_EQ(c.com[1], "/dev/ttyS1");
  }
  // Opening the same name again replaces the contents, now one byte over the limit.
  std::ofstream(dir_ / "dorvterm.ports", std::ios::binary) << text << "\n";
  const PortsConfig c = loadPortsFile(dir_.string(), machine_);
  // The COM2 line stands at the very start, well within the limit, and still has no effect: the
  // file is refused whole, not cut.
  EXPECT_TRUE(c.isModem(2));
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_EQ(c.problems[0], "dorvterm.ports: larger than 1 MB, so it is not read; every port is the modem");
}

}  // namespace
}  // namespace dorv
