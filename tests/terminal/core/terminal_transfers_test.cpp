// The file transfers wired into a whole terminal on fake parts: PgDn and PgUp run the
// slot's program through the terminal's runner, a completed start string starts the
// download and hands it what followed the string, and the ASCII upload sends one byte
// an idle pass with its field on the status line.
#include "terminal/core/transfer_commands.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "platform/pc/scan_codes.h"
#include "support/recording_runner.h"
#include "terminal/core/screen_at_esc.h"
#include "terminal/core/terminal_rig.h"

namespace dorv::test {
namespace {

// The runner records launches in place of running programs, so the tests read program, arguments
// and signals from that record and the rest from the log, the screen and the bytes sent on the
// line. Configuration changes come before the terminal starts, keys after it.
struct TerminalTransfersTest : ::testing::Test {
  TerminalRig rig;
  RecordingRunner runner;

  void start(bool carrier) {
    // Index 3 is the fourth listed slot, which is why the tests press 4. Of the two words after
    // env, the second, rz, is the one a download is launched with. In the start string ^X stands
    // for the byte 0x18.
    rig.config.protocols[3] = {"Zmodem", "env", "sz", "rz", "**^XB00"};
    rig.config.logOn = true;
    rig.config.soundsOn = false;
    rig.programRunner = &runner;
    rig.line.setCarrier(carrier);
    ASSERT_TRUE(rig.start().running);
    rig.settle();
    // Drops whatever the start itself sent, so later checks of the line see only what the test
    // caused.
    rig.line.takeSent();
  }
  // The file up.txt holds text; PgUp and the Ascii protocol are asked to upload it.
  void askAsciiUpload(const std::string& text, bool carrier) {
    TerminalRig::write("up.txt", text);
    start(carrier);
    // The keys are only queued here: the upload has not begun on return, and each test steps the
    // terminal itself to watch it.
    rig.keys.push(extendedKey(scan::pgUp));
    rig.keys.pushText("A");  // "A. Ascii"
    rig.keys.pushText("up.txt\r");
  }
  std::string log() const { return TerminalRig::read("Dorvane.Log"); }
  // Matches to the end of the log line, after two blanks: "Errorlevel: 3" would not be found in
  // "Errorlevel: 30".
  bool logged(const std::string& text) const { return log().find("  " + text + "\n") != std::string::npos; }
};

TEST_F(TerminalTransfersTest, PgDnRunsTheChosenSlotsDownloadWithTheTypedNames) {
  start(true);
  // A code other than 0 shows that the log reports the runner's result and not a fixed value.
  runner.result.exitCode = 3;
  rig.keys.push(extendedKey(scan::pgDn));
  rig.keys.pushText("4");  // the fourth listed slot, Zmodem
  rig.keys.pushText("a.zip b.zip\r");
  rig.settle();
  ASSERT_EQ(runner.launches.size(), 1u);
  EXPECT_EQ(runner.launches[0].program, "env");
  // The typed names are split at the blank and follow the slot's own word as separate arguments.
  EXPECT_EQ(runner.launches[0].arguments, (std::vector<std::string>{"rz", "a.zip", "b.zip"}));
  EXPECT_TRUE(logged("Executing Zmodem DownLoad")) << log();
  EXPECT_TRUE(logged("Parameters: a.zip b.zip")) << log();
  EXPECT_TRUE(logged("Returning From Transfer With Errorlevel: 3")) << log();
  EXPECT_EQ(rig.row(25).substr(0, 24), "Alt-Z - Help  F10 - Menu") << rig.screenText();
}

TEST_F(TerminalTransfersTest, TheStartStringStartsTheDownloadWhichGetsWhatFollowedIt) {
  start(true);
  // The literal is split after \x18 because B00 are hex digits too and would be read as part of
  // the escape.
  rig.line.deliver(std::string("rz\r**\x18" "B00") + "FRAMES");
  rig.settle();
  ASSERT_EQ(runner.launches.size(), 1u);
  EXPECT_EQ(runner.launches[0].arguments, (std::vector<std::string>{"rz"}));
  EXPECT_TRUE(logged("Automatic Download - Zmodem Protocol")) << log();
  EXPECT_TRUE(logged("Returning From Transfer With Errorlevel: 0")) << log();
  // What followed the string went to the program: it is not shown afterwards.
  EXPECT_EQ(rig.screenText().find("FRAMES"), std::string::npos) << rig.screenText();
}

TEST_F(TerminalTransfersTest, WithAutomaticDownloadsOffTheStringIsOnlyText) {
  rig.config.autoDownloads = false;
  start(true);
  rig.line.deliver(std::string("**\x18" "B00") + "FRAMES");
  rig.settle();
  EXPECT_TRUE(runner.launches.empty());
  EXPECT_EQ(log().find("Automatic Download"), std::string::npos) << log();
  EXPECT_NE(rig.screenText().find("FRAMES"), std::string::npos) << rig.screenText();
}

TEST_F(TerminalTransfersTest, ACallThatEndsDuringATransferStopsItAndShowsOfflineAtOnce) {
  start(true);
  runner.looksUntilEnd = -1;  // runs until it is stopped
  // The carrier drops at look 2, from inside the runner, so the transfer is surely under way when
  // the call ends.
  runner.eachLook = [&](int look) {
    if (look == 2) rig.line.setCarrier(false);
  };
  rig.keys.push(extendedKey(scan::pgDn));
  rig.keys.pushText("4\r");
  // The turns are capped so that a transfer that never logs its end fails the next assertion.
  for (int i = 0; i < 50 && !logged("Aborted"); ++i) rig.terminal->turn();
  ASSERT_TRUE(logged("Aborted")) << log();
  EXPECT_EQ(runner.signals, (std::vector<int>{SIGTERM}));
  // 143 is 128 + 15, the usual exit code of a program ended by SIGTERM.
  EXPECT_TRUE(logged("Returning From Transfer With Errorlevel: 143")) << log();
  for (int i = 0; i < 3; ++i) rig.terminal->turn();
  EXPECT_TRUE(logged("Modem Offline")) << log();
  EXPECT_NE(rig.row(25).find("Offline"), std::string::npos) << rig.screenText();
  EXPECT_EQ(rig.line.takeSent(), "") << "no cancel to a modem without a call";
}

TEST_F(TerminalTransfersTest, AMissingProgramShowsTheErrorBoxAndTheTerminalGoesOn) {
  NoPrograms missing;
  ScreenAtEsc watch(rig);
  // The watcher stands in as key source to keep the screen with the error box: by the time
  // settle() returns the box is gone, as the check of rig.screenText() demands.
  rig.keySource = &watch;
  rig.programRunner = &missing;
  rig.config.protocols[3] = {"Zmodem", "env", "sz", "rz", "**^XB00"};
  rig.config.logOn = true;
  ASSERT_TRUE(rig.start().running);
  rig.settle();
  rig.keys.push(extendedKey(scan::pgUp));
  // 4 picks the slot, x is the file name and Enter ends the field; the Esc after it closes the
  // box.
  rig.keys.pushText("4x\r");
  rig.keys.push(keys::esc);
  rig.settle();
  EXPECT_NE(watch.shown.find("File Not Found"), std::string::npos) << watch.shown;
  EXPECT_EQ(rig.screenText().find("File Not Found"), std::string::npos) << rig.screenText();
  EXPECT_EQ(log().find("Returning From Transfer"), std::string::npos) << log();
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The last field is the exact text expected on the line.
struct AsciiCase {
  const char* name;
  std::string file;
  bool escAtOnce;
  std::string sent;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
class TerminalAsciiUploadTest : public TerminalTransfersTest, public ::testing::WithParamInterface<AsciiCase> {};

TEST_P(TerminalAsciiUploadTest, OneByteAnIdlePassUntilTheEndOrEsc) {
  const AsciiCase& c = GetParam();
  askAsciiUpload(c.file, true);
  // Queued behind the menu's keys, so it is still waiting when the upload begins.
  if (c.escAtOnce) rig.keys.push(keys::esc);
  // The menu, the parameters and the notice; then the upload's passes one by one.
  for (int i = 0; i < 200 && !rig.terminal->transfers().asciiUploadActive() && rig.line.sent().empty(); ++i)
    rig.terminal->turn();
  // Skipped for the empty file, which has no byte to send in a pass. For the Esc case this pass
  // sends the "a", and the upload ends before "b".
  if (rig.terminal->transfers().asciiUploadActive()) {
    EXPECT_EQ(rig.row(25).substr(0, 25), "Ascii Upload <ESC> Abort ") << rig.screenText();
    const std::size_t before = rig.line.sent().size();
    rig.terminal->turn();
    EXPECT_EQ(rig.line.sent().size(), before + 1) << "one byte a pass";
  }
  for (int i = 0; i < 1000 && rig.terminal->transfers().asciiUploadActive(); ++i) rig.terminal->turn();
  EXPECT_EQ(rig.line.sent(), c.sent);
  EXPECT_FALSE(rig.terminal->transfers().asciiUploadActive());
  EXPECT_EQ(rig.row(25).substr(0, 24), "Alt-Z - Help  F10 - Menu") << rig.screenText();
  EXPECT_TRUE(logged("Executing Ascii Upload")) << log();
}

TEST_F(TerminalTransfersTest, TheCarriersLossEndsAnAsciiUploadAndTheRestStaysUnsent) {
  askAsciiUpload("first\rATDT1\rmore\r", true);
  // Stops after three bytes, in the middle of "first", so that an unsent modem command, ATDT1, is
  // still to come when the carrier drops.
  for (int i = 0; i < 200 && rig.line.sent().size() < 3; ++i) rig.terminal->turn();
  ASSERT_EQ(rig.line.sent(), "fir");
  rig.line.setCarrier(false);
  for (int i = 0; i < 2000 && rig.row(25).find("Offline") == std::string::npos; ++i) rig.terminal->turn();
  EXPECT_FALSE(rig.terminal->transfers().asciiUploadActive());
  // Nothing more may go out: without a call the modem would take the rest of the file as commands.
  EXPECT_EQ(rig.line.sent(), "fir");
  EXPECT_TRUE(logged("Aborted")) << log();
  EXPECT_TRUE(logged("Modem Offline")) << log();
  EXPECT_NE(rig.row(25).find("Offline"), std::string::npos) << rig.screenText();
}

TEST_F(TerminalTransfersTest, AnAsciiUploadBegunWithoutACallGoesToTheModem) {
  // With no carrier at the start there is no call to lose, so all four bytes go out and nothing is
  // logged as aborted.
  askAsciiUpload("ATZ\r", false);
  for (int i = 0; i < 400 && rig.line.sent().size() < 4; ++i) rig.terminal->turn();
  EXPECT_EQ(rig.line.sent(), "ATZ\r");
  EXPECT_FALSE(logged("Aborted")) << log();
}

INSTANTIATE_TEST_SUITE_P(
    Files, TerminalAsciiUploadTest,
    ::testing::Values(AsciiCase{"Whole", "one\r\ntwo\r\n\xFF", false, "one\r\ntwo\r\n\xFF"},
                      AsciiCase{"Empty", "", false, ""},
                      AsciiCase{"EscAfterOneByte", "abcdef", true, "a"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace dorv::test
