// Alt-P and Alt-G wired into a whole terminal on fake parts: the line settings put on
// the port, the configuration program started through the runner, and dorvterm.cfg read
// again afterwards.
#include "terminal/core/configuration_commands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/companion_program.h"
#include "platform/pc/scan_codes.h"
#include "shared/config/config_file.h"
#include "terminal/core/terminal_rig.h"
#include "terminal/shell/shell_rig.h"

namespace dorv::test {
namespace {

// Drives a whole terminal through its configuration keys and checks what each leaves in the live
// record, on the fake port, on the status line and in the log. A test changes the rig first, then
// calls start(), queues keys and lets settle() work through them. Windows and notices have closed
// again by the time settle() returns, so SeenAtKeys records screen and log as keys are taken. A
// recording runner takes the place of the configuration program, and its duringRun hook plays what
// that program does to the file.
constexpr KeyWord altKey(uint8_t scan) { return extendedKey(scan); }

// The rig's keys, with the screen and the log as they were whenever a key was taken.
struct SeenAtKeys final : KeySource {
  explicit SeenAtKeys(TerminalRig& r) : rig(r) {}
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    // The snapshot is made after the key leaves the queue but before the terminal gets it, so
    // entry n shows what key n is about to act on. A wait that ends without a key adds no entry,
    // which keeps indexes in step with the keys pushed.
    auto key = rig.keys.nextKey(timeoutMillis);
    if (key) {
      screens.push_back(rig.screenText());
      logs.push_back(TerminalRig::read("Dorvane.Log"));
    }
    return key;
  }
  TerminalRig& rig;
  std::vector<std::string> screens;
  std::vector<std::string> logs;
};

// The record as the bytes its encode() gives, so that one comparison covers every encoded field
// and the same string can be written out as a file.
std::string encoded(const ConfigRecord& record) {
  const ConfigBytes bytes = record.encode();
  return {bytes.begin(), bytes.end()};
}

struct ConfigurationCommandsTest : ::testing::Test {
  TerminalRig rig;
  // Keeps a reference to rig, so it has to be declared after it.
  SeenAtKeys seen{rig};
  RecordingRunner runner;

  // Port 2 cannot be opened: its settings are refused.
  void refusePortTwo() {
    // The ordinary factory is captured by value as base, because rig.lines is overwritten by this
    // very lambda. Ports other than 2 still get the rig's fake line. The tests call this before
    // start().
    rig.lines = [base = FakeLine::factory(rig.line)](int port) -> std::unique_ptr<Line> {
      return port == 2 ? nullptr : base(port);
    };
  }
  void start() {
    // Key source and runner are put in place before the terminal starts.
    rig.keySource = &seen;
    rig.programRunner = &runner;
    rig.line.setCarrier(true);
    ASSERT_TRUE(rig.start().running);
    rig.settle();
    // Whatever starting up sent or recorded is dropped, so index 0 belongs to the first key a test
    // pushes.
    rig.line.takeSent();
    seen.screens.clear();
    seen.logs.clear();
  }
  std::string log() const { return TerminalRig::read("Dorvane.Log"); }
  // Thirteen characters from column 28 of the status line, exactly the length of "COM1 1200 N81".
  // A longer speed would need a wider cut.
  std::string settingsShown() const { return rig.row(25).substr(27, 13); }
  // The record the running terminal uses, so valid only after start(). It is not rig.config, which
  // the tests use as the starting record and as the base for a saved one.
  ConfigRecord& live() { return rig.terminal->config(); }
};

TEST_F(ConfigurationCommandsTest, AltPPutsTheNewSpeedOnThePortAndTheStatusLineWithoutWritingTheFile) {
  start();
  const std::string file = TerminalRig::read("dorvterm.cfg");
  // Counted after start-up, so only openings caused by the keys show in the difference.
  const int opens = rig.line.openCount();
  EXPECT_EQ(settingsShown(), "COM1 1200 N81");
  rig.keys.push(altKey(scan::altP));
  // Down moves from the port to the speed, and right then steps it from 1200 to 2400.
  rig.keys.push(keys::down);
  rig.keys.push(keys::right);
  rig.keys.push(keys::esc);
  rig.settle();
  // The last snapshot was made as Esc was taken, when the window was still open.
  EXPECT_NE(seen.screens.back().find("[ CONFIGURE MODEM ]"), std::string::npos) << seen.screens.back();
  EXPECT_EQ(live().baudRate, 2400);
  EXPECT_EQ(rig.line.openCount(), opens + 1);
  EXPECT_EQ(rig.line.state().speed, 2400);
  EXPECT_EQ(settingsShown(), "COM1 2400 N81") << rig.row(25);
  EXPECT_EQ(rig.screenText().find("CONFIGURE MODEM"), std::string::npos);
  EXPECT_EQ(TerminalRig::read("dorvterm.cfg"), file);
  EXPECT_NE(log().find("  Changing Modem Configuration\n"), std::string::npos) << log();
  EXPECT_EQ(log().find("Illegal Modem Setup"), std::string::npos);
}

TEST_F(ConfigurationCommandsTest, AltPWithSettingsThePortRefusesKeepsTheOldOnesAndSaysSo) {
  refusePortTwo();
  start();
  rig.keys.push(altKey(scan::altP));
  rig.keys.push(keys::right);  // COM2
  rig.keys.push(keys::esc);
  rig.keys.push('x');          // closes the notice
  rig.settle();
  // Four keys give four snapshots. Index 3 belongs to 'x', the key that found the notice on the
  // screen.
  ASSERT_EQ(seen.screens.size(), 4u);
  EXPECT_NE(seen.screens[3].find("[ I L L E G A L ]"), std::string::npos) << seen.screens[3];
  EXPECT_NE(seen.screens[3].find(" - Illegal Modem Set UP - "), std::string::npos);
  EXPECT_NE(seen.logs[3].find("  Illegal Modem Setup\n"), std::string::npos) << "logged before the notice";
  EXPECT_EQ(live().comPort, 1);
  EXPECT_TRUE(rig.terminal->driver().portOpen());
  EXPECT_EQ(rig.terminal->driver().port(), 1) << "the port is put back";
  EXPECT_EQ(settingsShown(), "COM1 1200 N81");
}

TEST_F(ConfigurationCommandsTest, AltGRunsTheConfigurationProgramAndTakesTheNewRecordExceptTheTwoSwitches) {
  // Preparing a start string turns "^^" into "^" and "^A" into the byte 1. "^^A" therefore becomes
  // "^A" once prepared, and would become the byte 1 if prepared again.
  rig.config.protocols[0].autoDownloadString = "^^A";
  start();
  EXPECT_EQ(live().protocols[0].autoDownloadString, "^A");
  const std::string screenBefore = rig.screenText();
  ConfigRecord saved = rig.config;
  saved.baudRate = 9600;
  // The log and capture switches are set opposite to the live ones; with equal values the test
  // could not tell kept from taken.
  saved.logOn = false;
  saved.captureOn = true;
  saved.logFileName = "Other.Log";
  saved.windowColor = 14;
  saved.windowBackground = 1;
  saved.protocols[0].autoDownloadString = "^AGO";
  saved.userName = "Changed In DorvCfg";
  saved.suppressColor = true;
  saved.translateIncoming = true;
  saved.translateOutgoing = true;
  // Runs while the program is supposedly running, so the new file is there before the terminal
  // reads it again.
  runner.duringRun = [&] { ASSERT_EQ(writeConfigFile(saved, "."), 0); };
  rig.keys.push(altKey(scan::altG));
  rig.settle();

  ASSERT_EQ(runner.launches.size(), 1u);
  EXPECT_EQ(runner.launches[0].program, companionProgram("dorvcfg"));
  EXPECT_TRUE(runner.launches[0].arguments.empty());
  EXPECT_EQ(runner.launches[0].directory, std::filesystem::current_path().lexically_normal().string());

  EXPECT_EQ(live().baudRate, 9600);
  EXPECT_EQ(live().userName, "Changed In DorvCfg");
  EXPECT_EQ(rig.terminal->defaultLineSettings().baudRate, 9600);
  EXPECT_EQ(rig.line.state().speed, 9600);
  EXPECT_EQ(settingsShown(), "COM1 9600 N81") << rig.row(25);
  EXPECT_TRUE(live().logOn) << "the log stays as it was";
  EXPECT_FALSE(live().captureOn) << "so does the capture";
  EXPECT_EQ(live().logFileName, "Other.Log");
  EXPECT_EQ(rig.terminal->windows().palette().windowColor, 14);
  EXPECT_EQ(rig.terminal->windows().palette().windowBackground, 1);
  // "^AGO" comes out as byte 1 followed by "GO": the strings of a newly read record are prepared
  // too.
  EXPECT_EQ(live().protocols[0].autoDownloadString, "\x01GO");
  EXPECT_TRUE(rig.terminal->screenWriter().colorSuppressed()) << "the colour switch acts at once";
  EXPECT_TRUE(rig.terminal->driver().translateIncoming()) << "and so do the translation switches";
  EXPECT_TRUE(rig.terminal->driver().translateOutgoing());
  // A row is 80 characters and a line end, so 24 * 81 covers rows 1 to 24. Row 25 is left out
  // because its speed has changed from 1200 to 9600.
  EXPECT_EQ(rig.screenText().substr(0, 24 * 81), screenBefore.substr(0, 24 * 81));

  const std::string text = log();
  const auto running = text.find("  Running Configuration Setup\n");
  ASSERT_NE(running, std::string::npos) << text;
  // The search begins at the first message, so the second must come after it.
  EXPECT_NE(text.find("  Returning From Configuration Setup\n", running), std::string::npos) << text;
}

TEST_F(ConfigurationCommandsTest, AltGWithoutTheProgramShowsFileNotFoundAndChangesNothing) {
  rig.config.protocols[0].autoDownloadString = "^^A";
  start();
  // The runner reports that the program was not started, with ENOENT as the reason.
  runner.result = {false, ENOENT, 0, 0};
  const std::string before = encoded(live());
  const std::string screenBefore = rig.screenText();
  rig.keys.push(altKey(scan::altG));
  rig.keys.push('x');  // only Esc closes it
  rig.keys.push(keys::esc);
  rig.settle();
  // Alt-G, 'x' and Esc were taken. Snapshot 1 is the one with the window freshly opened.
  ASSERT_EQ(seen.screens.size(), 3u);
  const std::string& window = seen.screens[1];
  // The window from column 30, row 9 to column 55, row 15.
  EXPECT_NE(window.substr(8 * 81 + 29, 26).find("[ E R R O R ]"), std::string::npos) << window;
  // Offset 10 * 81 + 31 is row 11, column 32, two columns inside the window's left edge.
  EXPECT_EQ(window.substr(10 * 81 + 31, 14), "File Not Found") << window;
  EXPECT_EQ(window.substr(12 * 81 + 31, 17), "<Esc> To Continue") << window;
  EXPECT_EQ(encoded(live()), before) << "the start strings are not prepared twice either";
  EXPECT_EQ(rig.screenText(), screenBefore);
  EXPECT_NE(log().find("  Returning From Configuration Setup\n"), std::string::npos);
}

struct AfterProgramCase {
  const char* name;
  // A plain function pointer is enough because the lambdas below capture nothing.
  void (*leave)();  // what the configuration program leaves behind
};

TEST_F(ConfigurationCommandsTest, AltGWithNoWholeFileAfterwardsChangesNothing) {
  const AfterProgramCase cases[] = {
      {"removed", [] { std::filesystem::remove("dorvterm.cfg"); }},
      {"short", [] { std::filesystem::resize_file("dorvterm.cfg", 100); }},
  };
  for (const AfterProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own terminal and runner, so the launch and opening counts start afresh.
    // The fixture's rig is not started here.
    TerminalRig caseRig;
    RecordingRunner caseRunner;
    caseRig.programRunner = &caseRunner;
    ASSERT_TRUE(caseRig.start().running);
    caseRig.settle();
    const std::string before = encoded(caseRig.terminal->config());
    const int opens = caseRig.line.openCount();
    caseRunner.duringRun = c.leave;
    caseRig.keys.push(altKey(scan::altG));
    caseRig.settle();
    EXPECT_EQ(caseRunner.launches.size(), 1u);
    EXPECT_EQ(encoded(caseRig.terminal->config()), before);
    // Without a whole record the port is not opened again, unlike after reading an unchanged file,
    // which does open it.
    EXPECT_EQ(caseRig.line.openCount(), opens) << "the port is left as it is";
  }
}

TEST_F(ConfigurationCommandsTest, AltGReadsAFileOfAnotherVersionAndAnUnchangedOneReprogramsThePort) {
  start();
  const int opens = rig.line.openCount();
  ConfigRecord older = rig.config;
  older.version = "1.10";
  older.baudRate = 2400;
  // The encoded bytes are written directly, with the version text "1.10" inside them.
  runner.duringRun = [&] { TerminalRig::write("dorvterm.cfg", encoded(older)); };
  rig.keys.push(altKey(scan::altG));
  rig.settle();
  EXPECT_EQ(live().baudRate, 2400);
  EXPECT_EQ(live().version, "1.10");

  runner.duringRun = nullptr;  // "No Save": the file as it was
  rig.keys.push(altKey(scan::altG));
  rig.settle();
  EXPECT_EQ(live().baudRate, 2400);
  // One opening for each run: the second counts although its file held the same settings.
  EXPECT_EQ(rig.line.openCount(), opens + 2);
}

TEST_F(ConfigurationCommandsTest, AltGWithLineSettingsThePortRefusesKeepsTheWholeOldRecord) {
  refusePortTwo();
  start();
  const std::string before = encoded(live());
  ConfigRecord saved = rig.config;
  saved.comPort = 2;
  // A harmless field changed along with the port. It must stay out as well, since the record is
  // taken whole or not at all.
  saved.userName = "Not Taken";
  runner.duringRun = [&] { ASSERT_EQ(writeConfigFile(saved, "."), 0); };
  rig.keys.push(altKey(scan::altG));
  rig.keys.push('x');  // any key closes the notice
  rig.settle();
  // Alt-G and 'x' were taken, so snapshot 1 shows the notice that 'x' closes.
  ASSERT_EQ(seen.screens.size(), 2u);
  EXPECT_NE(seen.screens[1].find("[ I L L E G A L ]"), std::string::npos) << seen.screens[1];
  EXPECT_EQ(encoded(live()), before);
  EXPECT_EQ(rig.terminal->driver().port(), 1);
  EXPECT_TRUE(rig.terminal->driver().portOpen());
  EXPECT_EQ(rig.screenText().find("I L L E G A L"), std::string::npos);
}

}  // namespace
}  // namespace dorv::test
