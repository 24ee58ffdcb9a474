/*
 * Starts uploads and downloads through TransferPrograms and inspects the launches that the
 * recording runner collected. A command comes from a direct call, a menu choice, a script or an
 * automatic download, and ends as a program with arguments, with the serial line lent to it as
 * input and output. Afterwards the line is taken back and the screen restored. The built-in Ascii
 * upload is the exception: it launches nothing and only becomes active.
 */
#include "terminal/transfer/transfer_programs.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/temp_dir.h"
#include "transfer_rig.h"

namespace dorv {
namespace {

using Arguments = std::vector<std::string>;

TEST(TransferMarkers, PortAndSpeedAreFilledInEveryTimeInUpperCaseOnly) {
  EXPECT_EQ(substituteTransferMarkers("port *>PORT again *>PORT at *>BAUD, *>port", 2, 2400),
            "port 2 again 2 at 2400, *>port");
  // The leading "*>" is not followed by a marker name and stays. The complete marker behind it
  // becomes 3, and the spare PORT is plain text.
  EXPECT_EQ(substituteTransferMarkers("*>*>PORTPORT", 3, 9600), "*>3PORT");
}

class FakeTransferLine final : public TransferLine {
 public:
  int lend() override {
    ++lent;
    return fd;
  }
  void takeBack() override { ++takenBack; }
  // Just a recognisable number: the tests look for it in the launch to see that the lent
  // descriptor was passed on.
  int fd = 42;
  int lent = 0;
  int takenBack = 0;
};

class TransferTest : public ::testing::Test {
 protected:
  TransferTest()
      : upload(world.windows, world.line, world.speaker, world.config),
        transfers(world.windows, world.widgets, world.config, world.log, world.speaker, world.runner, line, upload,
                  {"", "/bin/bash"}) {
    // The default protocols are emptied so that the three slots below alone decide what the menus
    // list.
    for (ProtocolEntry& entry : world.config.protocols) entry = {};
    // The second text is the program, the third its upload arguments and the fourth its download
    // arguments. Index 1 is protocol number 2 for automaticDownload.
    world.config.protocols[1] = {"Zmodem", "sz", "-b", "-y", ""};
    world.config.protocols[3] = {"NoProgram", "", "x", "y", ""};
    // The mixed case checks that the batch extension is recognised in any letter case.
    world.config.protocols[5] = {"Batch", "get.Bat", "up", "down", ""};
    world.config.comPort = 2;
    world.config.baudRate = 2400;
    world.console.write("The board's screen");
    before = world.screen.videoBuffer;
  }
  TransferWorld world;
  FakeTransferLine line;
  AsciiUpload upload;
  TransferPrograms transfers;
  VideoBuffer before{};
};

TEST_F(TransferTest, AProgramGetsTheLineAndTheTerminalComesBack) {
  world.config.soundsOn = true;
  // Started, no error number, exit code 3; the code turns up in the log as the errorlevel.
  world.runner.result = {true, 0, 3, 0};
  std::string duringRun;
  // The cleared screen exists only while the program runs, so its text has to be caught here.
  world.runner.duringRun = [&] { duringRun = screenText(world.screen); };
  transfers.runTransferProgram("sz", "-b *>PORT at *>BAUD");
  ASSERT_EQ(world.runner.launches.size(), 1u);
  const ProgramLaunch& launch = world.runner.launches[0];
  EXPECT_EQ(launch.program, "sz");
  // Markers are filled in first and the text is then split at blanks, giving four arguments.
  EXPECT_EQ(launch.arguments, (Arguments{"-b", "2", "at", "2400"}));
  EXPECT_EQ(launch.inputFd, 42);
  EXPECT_EQ(launch.outputFd, 42);
  EXPECT_EQ(line.takenBack, 1);
  EXPECT_EQ(duringRun.find("The board"), std::string::npos);  // cleared for the program
  EXPECT_EQ(world.log.lines, (std::vector<std::string>{"Returning From Transfer With Errorlevel: 3"}));
  EXPECT_EQ(world.speaker.tones.size(), 16u);
  EXPECT_EQ(world.speaker.tones[0], std::make_pair(1500, 2));
  EXPECT_EQ(world.screen.videoBuffer, before);
  // The text window is restored along with the picture: rows 1 to 24, as the rig set it.
  EXPECT_EQ(world.console.windowBottom(), 24);
}

TEST_F(TransferTest, ABatchFileInLowerCaseRunsThroughTheInterpreter) {
  transfers.runTransferProgram("get.Bat", "a b");
  ASSERT_EQ(world.runner.launches.size(), 1u);
  EXPECT_EQ(world.runner.launches[0].program, "/bin/bash");
  // The interpreter gets the whole command as one argument after -c, so the parameters are not
  // split here.
  EXPECT_EQ(world.runner.launches[0].arguments, (Arguments{"-c", "get.Bat a b"}));
}

TEST_F(TransferTest, AProgramThatCannotStartShowsTheErrorAndLogsNoErrorlevel) {
  world.runner.result = {false, ENOENT, 0, 0};
  world.keys.push(keys::esc);
  transfers.runTransferProgram("nothing-here", "");
  EXPECT_TRUE(world.keys.sawAnywhere("File Not Found"));
  // Without a started program there is no exit code to report.
  EXPECT_TRUE(world.log.lines.empty());
  EXPECT_EQ(world.screen.videoBuffer, before);
}

TEST_F(TransferTest, TheDownloadMenuListsUsableSlotsAndRunsTheChosenOne) {
  // Menu numbers count usable slots only: NoProgram is passed over, so 2 is Batch at index 5.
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
  // What was typed goes behind the protocol's own download arguments.
  EXPECT_EQ(world.runner.launches[0].arguments, (Arguments{"-c", "get.Bat down file.zip"}));
  EXPECT_EQ(world.log.lines[0], "Executing Batch DownLoad");
  EXPECT_EQ(world.log.lines[1], "Parameters: file.zip");
  EXPECT_EQ(world.screen.videoBuffer, before);
}

TEST_F(TransferTest, TheUploadMenuWithoutUsableSlotsListsOnlyAscii) {
  for (ProtocolEntry& entry : world.config.protocols) entry.execFile.clear();
  TempDir dir;
  dir.write("note.txt", std::string("hi"));
  world.keys.push('a');
  // char may be signed, so the cast keeps a byte above 127 from turning into a negative key value.
  for (char c : dir.file("note.txt")) world.keys.push(static_cast<uint8_t>(c));
  world.keys.push(keys::enter);
  transfers.transferMenu(TransferDirection::upload);
  EXPECT_TRUE(world.keys.sawAnywhere("A. Ascii"));
  EXPECT_FALSE(world.keys.sawAnywhere("1. "));
  // The menu only starts the upload; its bytes go out in later steps.
  EXPECT_TRUE(upload.active());
  EXPECT_EQ(world.log.lines[0], "Executing Ascii Upload");
  EXPECT_TRUE(world.runner.launches.empty());
}

TEST_F(TransferTest, EscInTheParametersEndsTheCommand) {
  world.keys.push('1');
  world.keys.pushText("x");
  world.keys.push(keys::esc);
  transfers.transferMenu(TransferDirection::upload);
  EXPECT_TRUE(world.runner.launches.empty());
  // The log entries are written after the parameters are accepted, so Esc leaves none.
  EXPECT_TRUE(world.log.lines.empty());
}

TEST_F(TransferTest, AScriptFindsItsProtocolWhateverTheLetterCase) {
  transfers.scriptTransfer(TransferDirection::upload, "zMODEM", "a.zip b.zip");
  ASSERT_EQ(world.runner.launches.size(), 1u);
  EXPECT_EQ(world.runner.launches[0].arguments, (Arguments{"-b", "a.zip", "b.zip"}));
  transfers.scriptTransfer(TransferDirection::upload, "noprogram", "x");
  transfers.scriptTransfer(TransferDirection::upload, "", "x");
  transfers.scriptTransfer(TransferDirection::upload, "Kermit", "x");
  // A slot without a program, an empty name and an unknown name each return without a launch, so
  // the count stays at 1.
  EXPECT_EQ(world.runner.launches.size(), 1u);
}

TEST_F(TransferTest, AnAutomaticDownloadRunsOnlyWhileTheyAreOn) {
  world.config.autoDownloads = false;
  transfers.automaticDownload(2);
  EXPECT_TRUE(world.runner.launches.empty());
  EXPECT_TRUE(world.log.lines.empty());
  world.config.autoDownloads = true;
  transfers.automaticDownload(2);
  ASSERT_EQ(world.runner.launches.size(), 1u);
  // An automatic download asks for no parameters and passes the download arguments alone.
  EXPECT_EQ(world.runner.launches[0].arguments, (Arguments{"-y"}));
  EXPECT_EQ(world.log.lines[0], "Automatic Download - Zmodem Protocol");
  transfers.automaticDownload(4);  // a name without a program
  EXPECT_EQ(world.runner.launches.size(), 1u);
}

}  // namespace
}  // namespace dorv
