#include "terminal/transfer/transfer_programs.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <filesystem>

#include "support/temp_dir.h"
#include "terminal/transfer/transfer_window.h"
#include "transfer_rig.h"

namespace dorv {
namespace {

using Arguments = std::vector<std::string>;

TEST(TransferMarkers, PortAndSpeedAreFilledInEveryTimeInUpperCaseOnly) {
  EXPECT_EQ(substituteTransferMarkers("port *>PORT again *>PORT at *>BAUD, *>port", 2, 2400),
            "port 2 again 2 at 2400, *>port");
  // The first *> is not followed directly by PORT or BAUD, so it stays. The inner *>PORT becomes
  // 3, and the last PORT has no *> of its own, which leaves *>3PORT.
  EXPECT_EQ(substituteTransferMarkers("*>*>PORTPORT", 3, 9600), "*>3PORT");
}

class TransferTest : public ::testing::Test {
 protected:
  TransferTest()
      : upload(world.windows, world.line, world.carrier, world.log, world.speaker, world.config),
        transfers(world.windows, world.widgets, world.config, world.log, world.speaker, world.runner, line, upload,
                  {"", "/bin/bash"}, start.path()) {
    start.write("get.Bat", std::string("exit 0\n"));
    std::filesystem::permissions(start.file("get.Bat"), std::filesystem::perms::owner_all);
    // Empties the default slots so that just indexes 1, 3 and 5 are filled. Index 3 has a name but
    // no program and must not be offered or run. In a slot the program is followed by its upload
    // parameters and then its download parameters.
    for (ProtocolEntry& entry : world.config.protocols) entry = {};
    world.config.protocols[1] = {"Zmodem", "sz", "-b", "-y", ""};
    world.config.protocols[3] = {"NoProgram", "", "x", "y", ""};
    world.config.protocols[5] = {"Batch", "get.Bat", "up", "down", ""};
    world.config.comPort = 2;
    world.config.baudRate = 2400;
    world.console.write("The board's screen");
    // Taken after the board's text is written, so a comparison with it fails if a transfer leaves
    // its window behind or the screen cleared.
    before = world.screen.videoBuffer;
  }
  TempDir start;  // the start directory, with the batch file
  TransferWorld world;
  // Separate from world.line, which the Ascii upload writes to: this one is lent to the programs
  // and records the cancel sent to the board.
  FakeTransferLine line;
  AsciiUpload upload;
  // Declared after the start directory, world, line and upload, since its constructor takes
  // something from each of them.
  TransferPrograms transfers;
  VideoBuffer before{};
};

TEST_F(TransferTest, AProgramGetsTheLineAndTheTerminalComesBack) {
  world.config.soundsOn = true;
  // The third value is the exit code, which comes back as the errorlevel in the log.
  world.runner.result = {true, 0, 3, 0};
  std::string duringRun;
  // The screen has to be copied while the program runs, because the transfer window is gone when
  // runTransferProgram returns.
  world.runner.duringRun = [&] { duringRun = screenText(world.screen); };
  transfers.runTransferProgram("sz", "-b *>PORT at *>BAUD", TransferDirection::upload);
  ASSERT_EQ(world.runner.launches.size(), 1u);
  const ProgramLaunch& launch = world.runner.launches[0];
  EXPECT_EQ(launch.program, "sz");
  EXPECT_EQ(launch.arguments, (Arguments{"-b", "2", "at", "2400"}));
  // Input and output are the same descriptor: the program reads from and writes to the line
  // directly.
  EXPECT_EQ(launch.inputFd, 42);
  EXPECT_EQ(launch.outputFd, 42);
  EXPECT_EQ(line.takenBack, 1);
  EXPECT_EQ(duringRun.find("The board"), std::string::npos);  // cleared for the program
  EXPECT_NE(duringRun.find("[ TRANSFER ]"), std::string::npos);
  EXPECT_NE(duringRun.find("Program : sz -b 2 at 2400"), std::string::npos);
  EXPECT_TRUE(world.runner.signals.empty());
  EXPECT_TRUE(line.sent.empty());
  EXPECT_EQ(world.log.lines, (std::vector<std::string>{"Returning From Transfer With Errorlevel: 3"}));
  EXPECT_EQ(world.speaker.tones.size(), 16u);
  EXPECT_EQ(world.speaker.tones[0], std::make_pair(1500, 2));
  EXPECT_EQ(world.screen.videoBuffer, before);
  // The console's window is restored too, not just the picture; otherwise later text would scroll
  // within the wrong rows.
  EXPECT_EQ(world.console.windowBottom(), 24);
}

TEST_F(TransferTest, ABatchFileInLowerCaseRunsThroughTheInterpreterFromTheStartDirectory) {
  transfers.runTransferProgram("get.Bat", "a b", TransferDirection::upload);
  ASSERT_EQ(world.runner.launches.size(), 1u);
  EXPECT_EQ(world.runner.launches[0].program, "/bin/bash");
  // The path is in single quotes so that the interpreter takes it as one word, while the
  // parameters stay outside and are split into a and b.
  EXPECT_EQ(world.runner.launches[0].arguments, (Arguments{"-c", "'" + start.file("get.Bat") + "' a b"}));
}

TEST_F(TransferTest, AProgramThatCannotStartShowsTheErrorAndLogsNoErrorlevel) {
  // The run did not start and carries ENOENT, which the window shows as File Not Found. There is
  // no exit code, so no errorlevel may be logged.
  world.runner.result = {false, ENOENT, 0, 0};
  world.keys.push(keys::esc);
  transfers.runTransferProgram("nothing-here", "", TransferDirection::download);
  EXPECT_TRUE(world.keys.sawAnywhere("File Not Found"));
  EXPECT_TRUE(world.log.lines.empty());
  EXPECT_EQ(world.screen.videoBuffer, before);
}

TEST_F(TransferTest, TheDownloadMenuListsUsableSlotsAndRunsTheChosenOne) {
  // Menu numbers count the usable slots, not the indexes: Zmodem at index 1 is 1, index 3 is
  // skipped, and Batch at index 5 becomes 2.
  world.keys.push('2');
  world.keys.pushText("file.zip");
  world.keys.push(keys::enter);
  transfers.transferMenu(TransferDirection::download);
  EXPECT_TRUE(world.keys.sawAnywhere("DownLoad Using Protocol:"));
  EXPECT_TRUE(world.keys.sawAnywhere("1. Zmodem"));
  EXPECT_TRUE(world.keys.sawAnywhere("2. Batch"));
  EXPECT_FALSE(world.keys.sawAnywhere("NoProgram"));
  EXPECT_TRUE(world.keys.sawAnywhere("Enter Parameters - FileNames:"));
  ASSERT_EQ(world.runner.launches.size(), 1u);
  // The slot's own download parameter comes first and the typed file name after it.
  EXPECT_EQ(world.runner.launches[0].arguments, (Arguments{"-c", "'" + start.file("get.Bat") + "' down file.zip"}));
  EXPECT_EQ(world.log.lines[0], "Executing Batch DownLoad");
  EXPECT_EQ(world.log.lines[1], "Parameters: file.zip");
  EXPECT_EQ(world.screen.videoBuffer, before);
}

TEST_F(TransferTest, TheUploadMenuWithoutUsableSlotsListsOnlyAscii) {
  // Clearing the program is enough to make a slot unusable, even though its name remains.
  for (ProtocolEntry& entry : world.config.protocols) entry.execFile.clear();
  TempDir dir;
  dir.write("note.txt", std::string("hi"));
  world.keys.push('a');
  for (char c : dir.file("note.txt")) world.keys.push(static_cast<uint8_t>(c));
  world.keys.push(keys::enter);
  transfers.transferMenu(TransferDirection::upload);
  EXPECT_TRUE(world.keys.sawAnywhere("A. Ascii"));
  EXPECT_FALSE(world.keys.sawAnywhere("1. "));
  // The menu only starts the upload and returns while it is still active; the bytes are left to
  // later calls of asciiUploadStep.
  EXPECT_TRUE(upload.active());
  EXPECT_EQ(world.log.lines[0], "Executing Ascii Upload");
  EXPECT_TRUE(world.runner.launches.empty());
}

TEST_F(TransferTest, EscInTheParametersEndsTheCommand) {
  world.keys.push('1');
  world.keys.pushText("x");
  // Esc gives up the whole command even after something was typed, and it does so before the
  // Executing line would be logged.
  world.keys.push(keys::esc);
  transfers.transferMenu(TransferDirection::upload);
  EXPECT_TRUE(world.runner.launches.empty());
  EXPECT_TRUE(world.log.lines.empty());
}

TEST_F(TransferTest, AScriptFindsItsProtocolWhateverTheLetterCase) {
  transfers.scriptTransfer(TransferDirection::upload, "zMODEM", "a.zip b.zip");
  ASSERT_EQ(world.runner.launches.size(), 1u);
  // The script's text follows the slot's upload parameters and is split at the space, so two files
  // become two arguments.
  EXPECT_EQ(world.runner.launches[0].arguments, (Arguments{"-b", "a.zip", "b.zip"}));
  transfers.scriptTransfer(TransferDirection::upload, "noprogram", "x");
  // An empty name needs its own check, because the cleared slots have empty names too and must not
  // be taken as a match.
  transfers.scriptTransfer(TransferDirection::upload, "", "x");
  transfers.scriptTransfer(TransferDirection::upload, "Kermit", "x");
  EXPECT_EQ(world.runner.launches.size(), 1u);
}

TEST_F(TransferTest, AnAutomaticDownloadRunsOnlyWhileTheyAreOn) {
  world.config.autoDownloads = false;
  // Protocols are counted from 1 here, so 2 means index 1, Zmodem. The 4 further down is index 3,
  // the slot without a program.
  transfers.automaticDownload(2);
  EXPECT_TRUE(world.runner.launches.empty());
  EXPECT_TRUE(world.log.lines.empty());
  world.config.autoDownloads = true;
  transfers.automaticDownload(2);
  ASSERT_EQ(world.runner.launches.size(), 1u);
  EXPECT_EQ(world.runner.launches[0].arguments, (Arguments{"-y"}));
  EXPECT_EQ(world.log.lines[0], "Automatic Download - Zmodem Protocol");
  transfers.automaticDownload(4);  // a name without a program
  EXPECT_EQ(world.runner.launches.size(), 1u);
}

TEST_F(TransferTest, TheWindowShowsTheFileAndTheProgressTheProgramReports) {
  // The run lasts six looks, and a piece of output is seen one screen later: output 0 in
  // screens[1], up to output 3 in screens[4]. That leaves room for the last redraw to be checked
  // before the end.
  world.runner.looksUntilEnd = 6;
  world.runner.output = {"rz waiting to receive.", "\r\nReceiving: AWKWARD.BIN\r\n",
                         "\x1b[1mBytes received:   4096/  20000   BPS:1200 ETA 00:10  ",
                         "\rBytes received:   8192/  20000   BPS:1300 ETA 00:09  "};
  std::vector<std::string> screens;
  world.runner.eachLook = [&](int) { screens.push_back(screenText(world.screen)); };
  transfers.runTransferProgram("rz", "", TransferDirection::download);
  ASSERT_EQ(screens.size(), 6u);
  EXPECT_NE(screens[1].find("rz waiting to receive."), std::string::npos) << screens[1];
  EXPECT_NE(screens[2].find("File    : AWKWARD.BIN"), std::string::npos) << screens[2];
  EXPECT_NE(screens[3].find("Bytes received:   4096/  20000   BPS:1200 ETA 00:10"), std::string::npos);
  EXPECT_NE(screens[4].find("Bytes received:   8192/  20000   BPS:1300 ETA 00:09"), std::string::npos);
  // The carriage return starts the line over, so the new count has to replace the old one and not
  // stand beside it.
  EXPECT_EQ(screens[4].find("4096/"), std::string::npos);
  EXPECT_NE(screens[4].find("Elapsed : 00:00:00"), std::string::npos);
  EXPECT_EQ(world.log.lines, (std::vector<std::string>{"Returning From Transfer With Errorlevel: 0"}));
  EXPECT_EQ(world.screen.videoBuffer, before);
}

TEST_F(TransferTest, OtherKeysAreTypedOnTheProgramsTerminal) {
  world.runner.looksUntilEnd = 3;
  world.keys.push('y');
  world.keys.push(3);  // Ctrl-C
  world.keys.push(keys::f1);
  transfers.runTransferProgram("rz", "", TransferDirection::download);
  // Ctrl-C arrives as byte 3 and sends no signal, leaving the program to decide what it means. F1
  // has no byte to type and is dropped.
  EXPECT_EQ(world.runner.typed, "y\x03");
  EXPECT_TRUE(world.runner.signals.empty());
  EXPECT_TRUE(line.sent.empty());
}

// How a transfer is ended early, and what the board and the log get.
struct EarlyEnd {
  const char* name;
  KeyWord key;            // 0: none
  bool carrierGoes;       // at the third look
  bool ignoresTerm;
  // False for a lost carrier, where no board is left to hear the cancel.
  bool cancelSent;
  // The shell's convention of 128 plus the signal number: SIGTERM is 15 and gives 143, SIGKILL is
  // 9 and gives 137.
  int exitCode;
  std::vector<int> signals;
};

class TransferEndTest : public TransferTest, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(TransferEndTest, TheProgramIsStoppedAndTheBoardHearsTheCancel) {
  const EarlyEnd& c = GetParam();
  // The program does not end by itself, so the call returns only if the code under test stops it.
  world.runner.looksUntilEnd = -1;
  world.runner.ignoresTerm = c.ignoresTerm;
  if (c.key) world.keys.push(c.key);
  // The carrier is on for looks below 3 and then drops, so the loss happens during the run and not
  // before it.
  if (c.carrierGoes) world.runner.eachLook = [&](int look) { line.carrierOn = look < 3; };
  // The time is checked only for cases with a key; the silent one has to wait out the silence
  // limit first.
  const int64_t startedAt = world.clock.nowMillis();
  transfers.runTransferProgram("rz", "", TransferDirection::download);
  // The key is read at the first look; the cancel is the last thing the line gets.
  if (c.key) {
    EXPECT_LT(world.clock.nowMillis() - startedAt, 2000) << "from the key to the cancel";
  }
  EXPECT_EQ(world.runner.signals, c.signals);
  EXPECT_EQ(line.sent, c.cancelSent ? std::string(protocolCancel) : std::string());
  EXPECT_EQ(world.log.lines, (std::vector<std::string>{
                                 "Aborted", "Returning From Transfer With Errorlevel: " + std::to_string(c.exitCode)}));
  EXPECT_EQ(line.takenBack, 1);
  EXPECT_EQ(world.screen.videoBuffer, before);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TransferEndTest,
    ::testing::Values(EarlyEnd{"Esc", keys::esc, false, false, true, 143, {SIGTERM}},
                      EarlyEnd{"AltH", keys::alt(0x23), false, false, true, 143, {SIGTERM}},
                      EarlyEnd{"EscToAProgramThatStaysIsKilled", keys::esc, false, true, true, 137, {SIGTERM, SIGKILL}},
                      EarlyEnd{"SilentSender", 0, false, false, true, 143, {SIGTERM}},
                      EarlyEnd{"CarrierLost", 0, true, false, false, 143, {SIGTERM}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TransferTest, TheCancelIsTenCanThenTenBackspaces) {
  EXPECT_EQ(protocolCancel, std::string(10, '\x18') + std::string(10, '\b'));
}

TEST_F(TransferTest, AReceivingProgramEndsAfterTenSecondsWithoutAByteFromTheBoard) {
  world.runner.looksUntilEnd = -1;
  int64_t lastHeard = 0;
  world.runner.eachLook = [&](int look) {
    if (look > 100) return;  // the board falls silent after 100 looks
    // A growing count is the sign that the board sent something, and it restarts the silence time.
    line.heard = *line.heard + 1;
    lastHeard = world.clock.nowMillis();
  };
  transfers.runTransferProgram("rz", "", TransferDirection::download);
  EXPECT_EQ(world.runner.signals, (std::vector<int>{SIGTERM}));
  const int64_t silence = world.clock.nowMillis() - lastHeard;
  EXPECT_GE(silence, TransferWindow::silenceMillis);
  // The silence is noticed at a look and the program must then be stopped, so three ticks of delay
  // are allowed.
  EXPECT_LE(silence, TransferWindow::silenceMillis + 3 * tickMillis);
}

TEST_F(TransferTest, ASendingProgramOrOneWhoseLineCannotBeWatchedIsNotTimed) {
  // Both runs are far longer than the ten-second limit, so a timer wrongly running in either would
  // show up as a signal.
  world.runner.looksUntilEnd = 400;  // 22 seconds of silence
  transfers.runTransferProgram("sz", "x", TransferDirection::upload);
  // Without a count the line cannot be watched, and a download must then not be taken for silent.
  line.heard.reset();
  transfers.runTransferProgram("rz", "", TransferDirection::download);
  EXPECT_TRUE(world.runner.signals.empty());
  EXPECT_EQ(world.log.lines, (std::vector<std::string>(2, "Returning From Transfer With Errorlevel: 0")));
}

TEST_F(TransferTest, ACallThatWasNotUpHasNoCarrierToLose) {
  // Off before the run begins: losing the carrier means going from on to off, so a transfer over a
  // line without one runs to its end.
  line.carrierOn = false;
  world.runner.looksUntilEnd = 5;
  transfers.runTransferProgram("sz", "x", TransferDirection::upload);
  EXPECT_TRUE(world.runner.signals.empty());
}

}  // namespace
}  // namespace dorv
