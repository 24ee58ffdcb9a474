/*
 * Scripts compiled from source text run one instruction at a time, and what they send, show and
 * call is compared with exact expectations. A test starts a script, then drives it with steps,
 * receive or idlePasses; a wait leaves no step due until the awaited text or silence comes. Step
 * counts therefore matter: each instruction takes one pass, and the end marker takes one of its
 * own. The recorded bytes, events, dialogs and status line draws add up over a test, so loops over
 * cases clear what they compare. The last tests write compiled bytes by hand to reach code the
 * compiler would not produce.
 */
#include "terminal/script/script_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "script_rig.h"
#include "support/fake_transfer_line.h"
#include "support/recording_runner.h"
#include "shared/widgets/input_widgets.h"
#include "terminal/session/option_toggles.h"
#include "terminal/transfer/ascii_upload.h"
#include "terminal/transfer/transfer_programs.h"

namespace dorv {
namespace {

using testing::ScriptRig;

struct ScriptRunnerTest : ::testing::Test, ScriptRig {
  // Each call overwrites TEST.COD, so one test can run several scripts in turn. A failed ASSERT
  // leaves only this helper, and the test body goes on after it.
  void run(const std::string& source) {
    compile("TEST", source);
    ASSERT_TRUE(runner.startScript("TEST"));
  }
};

TEST_F(ScriptRunnerTest, EndMarkerOnlyStartsAndStopsInTheFirstPass) {
  run("");
  EXPECT_TRUE(runner.running());
  EXPECT_EQ(runner.runningScriptName(), "TEST");
  // The status line is drawn once for the start and once more when the end marker stops the
  // script.
  EXPECT_EQ(status.draws, 1);
  steps(1);
  EXPECT_FALSE(runner.running());
  EXPECT_EQ(runner.runningScriptName(), "");
  EXPECT_EQ(status.draws, 2);
  EXPECT_TRUE(dialogs.transcript.empty());
  EXPECT_TRUE(line.sent.empty());
}

TEST_F(ScriptRunnerTest, ScriptThatCannotBeOpenedShowsTheErrorBoxAndRunsNothing) {
  EXPECT_FALSE(runner.startScript("MISSING"));
  EXPECT_FALSE(runner.running());
  EXPECT_EQ(errorBoxes("Can Not Open Script File !"), 1);
  EXPECT_EQ(status.draws, 0);
}

// On Linux a directory can be opened for reading and fails only at the first read, so a plain open
// check would let it through and end in the read error instead.
TEST_F(ScriptRunnerTest, DirectoryNamedLikeAScriptIsNoScript) {
  std::filesystem::create_directory(dir.file("FOLDER.COD"));
  EXPECT_FALSE(runner.startScript("FOLDER"));
  EXPECT_EQ(errorBoxes("Can Not Open Script File !"), 1);
  EXPECT_EQ(errorBoxes("Can Not Read Script File !!!"), 0);
}

// The name is tried before the running script is touched, so the wait for Go is still armed when
// the text arrives.
TEST_F(ScriptRunnerTest, FailedStartLeavesTheRunningScriptGoing) {
  run("waitforstring Go\nsendstring went");
  steps(1);
  EXPECT_FALSE(runner.startScript("MISSING"));
  receive("Go");
  steps(1);
  EXPECT_EQ(line.sent, "went");
}

TEST_F(ScriptRunnerTest, CompiledNameIsFoundWhateverItsLetterCase) {
  compile("logon", "sendstring hi");
  ASSERT_TRUE(runner.startScript("LOGON"));
  steps(2);
  EXPECT_EQ(line.sent, "hi");
}

// Backslashes become slashes, and a slash is put in only where the directory is neither empty nor
// already ended by a slash or a drive colon: a slash after C: would turn the drive's current
// directory into its root.
TEST(CompiledScriptPath, JoinsTheDirectoryAsStoredPathsAre) {
  EXPECT_EQ(compiledScriptPath("", "NOFILE"), "NOFILE.COD");
  EXPECT_EQ(compiledScriptPath("scripts", "NOFILE"), "scripts/NOFILE.COD");
  EXPECT_EQ(compiledScriptPath("scripts/", "NOFILE"), "scripts/NOFILE.COD");
  EXPECT_EQ(compiledScriptPath("C:", "NOFILE"), "C:NOFILE.COD");
  EXPECT_EQ(compiledScriptPath("c:\\dorv\\scr", "NOFILE"), "c:/dorv/scr/NOFILE.COD");
  EXPECT_EQ(compiledScriptPath("scr\\", "NOFILE"), "scr/NOFILE.COD");
}

TEST_F(ScriptRunnerTest, DelayWaitsItsTicksOnTheClockBeforeTheNextInstruction) {
  struct Case {
    const char* ticks;
    int64_t millis;
  };
  // A tick counts as 55 ms: 18 ticks give 990 and 2000 give 110000. $12 is hexadecimal for 18, so
  // it waits as long as the first case.
  for (const Case& c : {Case{"18", 990}, Case{"2000", 110000}, Case{"$12", 990}}) {
    SCOPED_TRACE(c.ticks);
    line.sent.clear();
    run(std::string("delay ") + c.ticks + "\nsendstring after");
    const int64_t start = clock.nowMillis();
    // The whole wait happens inside this one step, by moving the virtual clock on; the next
    // instruction still needs a step of its own.
    steps(1);
    EXPECT_EQ(clock.nowMillis() - start, c.millis);
    EXPECT_EQ(line.sent, "");
    steps(1);
    EXPECT_EQ(line.sent, "after");
    steps(1);
    EXPECT_FALSE(runner.running());
  }
}

TEST_F(ScriptRunnerTest, APauseSendsWhatWasGatheredAndShowsTheScreenBeforeItWaits) {
  struct Case {
    const char* source;
    const char* events;
  };
  const Case cases[] = {
      {"sendchar# 65\ndelay 18", "[flush A][shown at 0]"},
      {"sendstring hi\nhitenter\ndelay 1", "[flush hi][flush hi\r][shown at 0]"},
  };
  // The virtual clock runs on from case to case, so the 0 in each expected text is only a
  // placeholder for the time at which the case began.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    line.sent.clear();
    const int64_t start = clock.nowMillis();
    run(c.source);
    // Cleared after the start, so that only what the steps themselves cause is compared.
    events.clear();
    steps(3);
    std::string expected = c.events;
    const std::string at = "[shown at 0]";
    expected.replace(expected.find(at), at.size(), "[shown at " + std::to_string(start) + "]");
    EXPECT_EQ(events, expected);
  }
  // The tilde is a pause inside the string: pa must be on the line and on the screen at the
  // starting time, before the clock moves for the wait.
  password = "pa~ss";
  line.sent.clear();
  run("sendmypassword");
  events.clear();
  const int64_t start = clock.nowMillis();
  steps(1);
  EXPECT_EQ(events, "[flush pa][shown at " + std::to_string(start) + "]");
}

TEST_F(ScriptRunnerTest, SentBytes) {
  struct Case {
    const char* source;
    std::string sent;
  };
  // Numbers are cut to their low byte: 321 is 141h and sends 41h, the letter A, while $1FF sends
  // FFh. In strings ^M becomes a carriage return, a tilde sends nothing and a trailing space is
  // kept.
  const Case cases[] = {
      {"sendchar# 65", "A"},
      {"sendchar# 321", "A"},
      {"sendchar# $1FF", "\xFF"},
      {"hitenter", "\r"},
      {"sendstring hi^Mthere", "hi\rthere"},
      {"sendstring trailing ", "trailing "},
      {"sendmyname", "JOHN DOE"},
      {"sendstring a~b", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    line.sent.clear();
    run(std::string(c.source) + "\n");
    // One step for the instruction and one for the end marker, which is why the script is no
    // longer running below.
    steps(2);
    EXPECT_EQ(line.sent, c.sent);
    EXPECT_FALSE(runner.running());
  }
}

TEST_F(ScriptRunnerTest, ModemStringPausesWaitTenTicks) {
  run("sendstring a~b");
  const int64_t start = clock.nowMillis();
  steps(1);
  EXPECT_EQ(clock.nowMillis() - start, 10 * tickMillis);
}

TEST_F(ScriptRunnerTest, SendMyPasswordSendsTheConnectedEntrysPasswordWithoutEcho) {
  password = "se^Mcret";
  localEcho = true;
  // Puts the cursor where the echo would begin, so the eight cells read below would show any
  // echoed password.
  console.gotoXY(1, 1);
  run("sendmypassword\nsendmyname");
  steps(1);
  EXPECT_EQ(line.sent, "se\rcret");
  EXPECT_EQ(text(1, 1, 8), "        ");
  steps(1);
  EXPECT_EQ(line.sent, "se\rcretJOHN DOE");
  EXPECT_EQ(text(1, 1, 8), "JOHN DOE");  // the name is echoed as every modem string
}

// An empty password still uses up its step, and the second step sends the carriage return.
TEST_F(ScriptRunnerTest, SendMyPasswordWithoutAnEntrySendsNothingAndGoesOn) {
  run("sendmypassword\nhitenter");
  steps(2);
  EXPECT_EQ(line.sent, "\r");
}

// A wait for Login in each letter case, with and without caseoff before it.
TEST_F(ScriptRunnerTest, LetterFoldingOfWaits) {
  struct Case {
    const char* caseLine;
    const char* received;
    bool completes;
  };
  // The script always begins with caseoff. The second line then cancels it (caseon), repeats it,
  // or leaves it in force (rem), so login after rem still matches Login.
  const Case cases[] = {
      {"caseoff", "LOGIN", true}, {"caseoff", "login", true},  {"caseoff", "Login", true},
      {"caseon", "LOGIN", false}, {"caseon", "login", false},  {"caseon", "Login", true},
      {"rem", "login", true},      {"caseoff", "LoGiN", true},  {"caseoff", "Logon", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caseLine) + " " + c.received);
    line.sent.clear();
    run(std::string("caseoff\n") + c.caseLine + "\nwaitforstring Login\nsendstring ok");
    steps(3);
    receive(c.received);
    steps(1);
    EXPECT_EQ(line.sent, c.completes ? "ok" : "");
    // Cases that do not complete are still waiting here and must be stopped before the next one
    // starts.
    runner.stopScript();
  }
}

TEST_F(ScriptRunnerTest, FoldingAppliesToBothSidesOnlyForLetters) {
  // The codes of [ and { differ by 20h, just as those of A and a do. Folding by that bit alone
  // would take log{in] for a match; only letters may be folded.
  run("caseoff\nwaitforstring LOG[IN]\nsendstring ok");
  steps(3);
  receive("log{in]");
  steps(1);
  EXPECT_EQ(line.sent, "");
  receive("log[in]");
  steps(1);
  EXPECT_EQ(line.sent, "ok");
}

// The second script has no caseoff, so LOGIN would complete its wait only if the folding of the
// stopped script had survived.
TEST_F(ScriptRunnerTest, StopEndsCaseOffForTheNextScript) {
  run("caseoff\nwaitforstring never");
  steps(2);
  runner.stopScript();
  run("waitforstring Login\nsendstring ok");
  steps(1);
  receive("LOGIN");
  steps(1);
  EXPECT_EQ(line.sent, "");
}

// The wait for "ab" and what arrives; the character after a mismatch is not tried
// again as a first character.
TEST_F(ScriptRunnerTest, StringWaitMatching) {
  struct Case {
    const char* received;
    bool completes;
  };
  // In aab the second a only breaks the match, so the b finds none begun. In aXab the X breaks it
  // and the following ab matches afresh. Escape sequences never reach the script and so cannot
  // break a match.
  const Case cases[] = {
      {"ab", true},
      {"xxab", true},
      {"a\x1b[1;31mb", true},   // a colour change between the letters
      {"\x1b[0;32ma\x1b[mb", true},
      {"aab", false},
      {"a b", false},
      {"aXab", true},
      {"A B", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received);
    line.sent.clear();
    run("waitforstring ab\nsendstring ok");
    steps(1);
    receive(c.received);
    steps(1);
    EXPECT_EQ(line.sent, c.completes ? "ok" : "");
    runner.stopScript();
  }
}

TEST_F(ScriptRunnerTest, ColourCodesInsideAPromptDoNotDisturbTheWait) {
  run("waitforstring Name:\nsendmyname\nhitenter\nwaitforstring Password:\nsendstring pw^M");
  steps(1);
  // The colon ends the wait, and the step that receive runs before the trailing space already
  // sends the name. The two steps after it send the carriage return and arm the second wait.
  receive("\x1b[2J\x1b[1;33mWelcome!\r\n\x1b[0;36mNa\x1b[1;37mme\x1b[0m: ");
  steps(2);
  EXPECT_EQ(line.sent, "JOHN DOE\r");
  steps(3);
  receive("\r\n\x1b[1;32mPass\x1b[35mword\x1b[0m:");
  steps(2);
  EXPECT_EQ(line.sent, "JOHN DOE\rpw\r");
}

TEST_F(ScriptRunnerTest, WaitForMyNameWaitsForTheUserName) {
  run("caseoff\nwaitformyname\nsendstring found");
  steps(2);
  // The match is left half done between two bursts, and the step in between must neither finish
  // nor reset it.
  receive("Hello JOHN");
  steps(1);
  EXPECT_EQ(line.sent, "");
  receive(" doe!");
  steps(1);
  EXPECT_EQ(line.sent, "found");
}

// skipbytes n finishes on the (n+1)-th text character; escape bytes are not text.
TEST_F(ScriptRunnerTest, SkipBytesLetsItsCountAndOneMorePass) {
  struct Case {
    const char* count;
    const char* received;  // finishes on its last byte, not before
  };
  const Case cases[] = {
      {"1", "ab"},
      {"1", "a\x1b[1;31mb"},
      {"1", "\x1b[0m\x1b[1;33;44ma\x1b[Kb"},
      {"3", "abcd"},
      {"2", "\r\nx"},  // CR and LF are shown characters too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.count) + " " + c.received);
    line.sent.clear();
    run(std::string("skipbytes ") + c.count + "\nsendstring next");
    steps(1);
    std::string bytes = c.received;
    // Holds back only the last byte. With count 1 and a colour change between a and b, eight bytes
    // go by here but just one of them is text, so the skip must still be pending.
    receive(bytes.substr(0, bytes.size() - 1));
    steps(3);
    EXPECT_EQ(line.sent, "");
    receive(bytes.substr(bytes.size() - 1));
    steps(1);
    EXPECT_EQ(line.sent, "next");
    runner.stopScript();
  }
}

// The a is skipped and the b is used up in ending the skip. The string wait is armed only by the
// next step, so it needs a second b.
TEST_F(ScriptRunnerTest, CharacterThatEndsAWaitIsNotSeenByTheNextOne) {
  run("skipbytes 1\nwaitforstring b\nsendstring ok");
  steps(1);
  receive("ab");  // the b ends the skip
  steps(1);
  EXPECT_EQ(line.sent, "");
  receive("b");
  steps(1);
  EXPECT_EQ(line.sent, "ok");
}

TEST_F(ScriptRunnerTest, WaitForSilenceEndsInAnIdlePassWithoutAWaitingKey) {
  run("waitforsilence\nsendstring quiet");
  steps(1);
  receive("busy line");
  steps(2);
  EXPECT_EQ(line.sent, "");
  // A waiting key puts the silence off: two idle passes go by and the wait still holds until the
  // key is read.
  script.push('x');
  idlePasses(2);
  EXPECT_EQ(line.sent, "");
  keyboard.readKey();
  // Within a pass the step comes before the idle call, so this pass only ends the wait and the
  // step after it sends the string.
  idlePasses(1);
  steps(1);
  EXPECT_EQ(line.sent, "quiet");
}

TEST_F(ScriptRunnerTest, EmptyWaitStringsCompleteOnTheNextTextCharacter) {
  run("waitforstring\nsendstring one\nloopuntil\nwaitforstring Q\nendloop\nsendstring two");
  steps(1);
  receive("\x1b[1;31m");  // no text
  steps(1);
  EXPECT_EQ(line.sent, "");
  receive("z");
  // These steps send one, arm the loop and arm the wait for Q. The loop's own string is empty, so
  // the Q that ends the wait also satisfies the loop.
  steps(3);
  EXPECT_EQ(line.sent, "one");
  receive("Q");  // also the loop's next text character
  steps(3);
  EXPECT_EQ(line.sent, "onetwo");
}

TEST_F(ScriptRunnerTest, LoopEndsWhenItsStringArrivesDuringAWaitInTheBody) {
  // The loop's string is watched while the body waits for something else, but it is acted on only
  // at endloop. When Welcome comes before More, the body still finishes and sends its third
  // carriage return before done.
  run("loopuntil Welcome\nwaitforstring More\nhitenter\nendloop\nsendstring done");
  steps(2);
  receive("More");
  steps(3);
  EXPECT_EQ(line.sent, "\r");  // the body ran, the loop went round
  receive("More");
  steps(3);
  EXPECT_EQ(line.sent, "\r\r");
  receive("Welcome to the board. More");
  steps(3);
  EXPECT_EQ(line.sent, "\r\r\rdone");
  EXPECT_EQ(runner.state().loopState, LoopState::idle);
  steps(1);
  EXPECT_FALSE(runner.running());
}

TEST_F(ScriptRunnerTest, LoopStringCountsOnlyOnceTheLoopIsArmed) {
  run("waitforstring x\nloopuntil Go\nwaitforstring y\nhitenter\nendloop\nsendstring done");
  steps(1);
  // This Go arrives before loopuntil has run and must not count, so the first round goes back to
  // the start of the loop. Only the Go of the second round lets it end.
  receive("Gox");
  steps(2);
  receive("y");
  steps(3);
  EXPECT_EQ(line.sent, "\r");
  receive("Goy");
  steps(3);
  EXPECT_EQ(line.sent, "\r\rdone");
}

TEST_F(ScriptRunnerTest, LoopWhoseStringNeverComesRepeatsUntilF9) {
  run("loopuntil NEVER\nsendstring x\nendloop\nsendstring after");
  // A round takes three steps, because endloop goes back to loopuntil itself and not to the line
  // after it: 30 steps make 10 rounds and 10 letters, and three more steps make the eleventh.
  steps(30);
  EXPECT_EQ(line.sent, std::string(10, 'x'));
  EXPECT_TRUE(runner.stepDue());

  // Answering no must leave the script exactly where it was, as the next full round shows.
  dialogs.answers = {false};
  runner.executeScriptCommand();
  EXPECT_TRUE(runner.running());
  steps(3);
  EXPECT_EQ(line.sent, std::string(11, 'x'));

  dialogs.answers = {true};
  dialogs.transcript.clear();
  const int draws = status.draws;
  runner.executeScriptCommand();
  EXPECT_FALSE(runner.running());
  EXPECT_EQ(status.draws, draws + 2);  // stopScript, then the command itself
  const std::vector<std::string> expected = {
      "popup 11,11-70,15 [ EXECUTE SCRIPT ]",
      "hideCursor",
      "write 10,3 'Script Already Running - Terminate ? '",
      "askYesNo yes",
      "restore",
      "showCursor",
  };
  EXPECT_EQ(dialogs.transcript, expected);
  steps(10);
  EXPECT_EQ(line.sent, std::string(11, 'x'));
}

TEST_F(ScriptRunnerTest, TwoLoopsOneAfterTheOther) {
  run("loopuntil A\nwaitforstring .\nendloop\nloopuntil B\nwaitforstring .\nendloop\nsendstring done");
  steps(2);
  receive(".");
  // endloop, loopuntil and waitforstring: the body has to be waiting again before the next text
  // comes.
  steps(3);
  receive("A.");
  steps(3);  // endloop lets the first loop go, then the second is armed
  receive("B");
  receive(".");
  steps(3);
  EXPECT_EQ(line.sent, "done");
}

TEST_F(ScriptRunnerTest, ChooserStartsTheChosenScriptWhenNoneRuns) {
  compile("logon", "sendstring chosen");
  names.names = {"logon.COD"};
  // The key is queued beforehand because the chooser reads it inside executeScriptCommand, which
  // returns only after the choice. The chosen name then loses its .COD extension.
  keys({keys::enter});
  runner.executeScriptCommand();
  EXPECT_EQ(names.mask, dir.path() + "/*.COD");
  ASSERT_TRUE(runner.running());
  EXPECT_EQ(runner.runningScriptName(), "logon");
  steps(1);
  EXPECT_EQ(line.sent, "chosen");
}

TEST_F(ScriptRunnerTest, ChooserLeftWithEscStartsNothing) {
  compile("logon", "sendstring chosen");
  names.names = {"logon.COD"};
  keys({keys::esc});
  runner.executeScriptCommand();
  EXPECT_FALSE(runner.running());
  // The chooser draws through the real windows, not the recording dialogs, so an empty transcript
  // means that neither the terminate question nor an error box came up.
  EXPECT_TRUE(dialogs.transcript.empty());
}

TEST_F(ScriptRunnerTest, DirectoryStartStopsTheRunningScriptFirst) {
  compile("FIRST", "caseoff\nwaitforstring first\nsendstring one");
  compile("SECOND", "waitforstring Second\nsendstring two");
  ASSERT_TRUE(runner.startScript("FIRST"));
  steps(2);
  const int draws = status.draws;
  runner.startLogOnScript("SECOND");
  // One draw for stopping FIRST and one for starting SECOND.
  EXPECT_EQ(status.draws, draws + 2);
  EXPECT_EQ(runner.runningScriptName(), "SECOND");
  steps(1);
  receive("first SECOND");  // neither the old wait nor its caseoff lives on
  steps(1);
  EXPECT_EQ(line.sent, "");
  receive("Second");
  steps(1);
  EXPECT_EQ(line.sent, "two");
}

// An empty name means there is nothing to start, so the running script must not be stopped for it.
TEST_F(ScriptRunnerTest, DirectoryWithoutALogOnScriptLeavesTheRunningOne) {
  run("waitforstring x");
  runner.startLogOnScript("");
  EXPECT_TRUE(runner.running());
}

TEST_F(ScriptRunnerTest, TransferInstructionsCallTheTransfersAndGoOn) {
  // The first upload comes before any protocol instruction and so passes an empty name. Later
  // names are cut to 20 characters, which ends ZmodemWithAVeryLongNameIndeed at its second N.
  run("upload FILE.ZIP\nprotocol ZmodemWithAVeryLongNameIndeed\nupload A.ZIP B.ZIP\ndownload\n"
      "asciiupload notes.txt\nautotransferon\nautotransferoff\nsendstring after");
  steps(8);
  const std::vector<std::string> expected = {
      "upload '' 'FILE.ZIP'",
      "upload 'ZmodemWithAVeryLongN' 'A.ZIP B.ZIP'",
      "download 'ZmodemWithAVeryLongN' ''",
      "ascii 'notes.txt'",
      "auto on",
      "auto off",
  };
  EXPECT_EQ(transfers.calls, expected);
  EXPECT_EQ(line.sent, "after");
  steps(1);
  EXPECT_FALSE(runner.running());
  EXPECT_EQ(runner.state().protocolName, "ZmodemWithAVeryLongN");  // outlives the script
}

// The terminal's transfers behind a script: the toggle, the protocol programs and the
// ASCII upload, each followed by a status line redraw.
struct TerminalTransfersTest : ScriptRunnerTest {
  class QuietSpeaker final : public Speaker {
   public:
    void tone(int, int) override {}
    void silence() override {}
  };
  // Each launch as the command line it stands for.
  std::vector<std::string> launched() const {
    // Joined by single spaces, without quoting, so an argument that holds a space cannot be told
    // from two arguments.
    std::vector<std::string> lines;
    for (const ProgramLaunch& launch : programs.launches) {
      std::string command = launch.program;
      for (const auto& argument : launch.arguments) command += " " + argument;
      lines.push_back(command);
    }
    return lines;
  }

  // Members are constructed in the order they are declared, so each part stands after those it is
  // given.
  RecordingLog log;
  OptionToggles toggles{terminalState, config, dialogs, log, writer};
  InputWidgets widgets{windows, EditorStyle::terminal};
  QuietSpeaker speaker;
  RecordingRunner programs;
  FakeTransferLine lent;
  FakeCarrier carrier;
  AsciiUpload ascii{windows, line, carrier, log, speaker, config};
  TransferPrograms transferPrograms{windows, widgets, config, log, speaker, programs, lent, ascii,
                                    InterpreterEnvironment{"", "/bin/sh"}};
  TerminalScriptTransfers terminalTransfers{config, toggles, transferPrograms, ascii, status};
  // A second runner on the same line, clock and dialogs as the inherited one, but with the real
  // transfers behind it. Tests here start only this one, since both would send on the same line.
  ScriptRunner terminalRunner{ScriptRunnerParts{config, password, sender, line, clock, keyboard, dialogs,
                                                chooser, terminalTransfers, status, display}};

  TerminalTransfersTest() {
    config.logOn = true;
    // The launches expected below show -b going with uploads and -y with downloads, both for the
    // program sz.
    config.protocols[1] = {"Zmodem", "sz", "-b", "-y", ""};
  }
};

TEST_F(TerminalTransfersTest, AutoTransferInstructionsLeaveTheStateTheyNameAndLogIt) {
  // Each call names the state it wants, so starting from either value gives the same result. A
  // call that finds the state already set is logged as well, which makes four lines in two rounds.
  for (bool before : {false, true}) {
    config.autoDownloads = before;
    terminalTransfers.setAutoTransfer(true);
    EXPECT_TRUE(config.autoDownloads);
    terminalTransfers.setAutoTransfer(false);
    EXPECT_FALSE(config.autoDownloads);
  }
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Auto Transfer Turned On", "Auto Transfer Turned Off",
                                                 "Auto Transfer Turned On", "Auto Transfer Turned Off"}));
  EXPECT_TRUE(dialogs.saw("select 8,5 'On'"));
}

TEST_F(TerminalTransfersTest, UploadsAndDownloadsRunTheNamedProtocolsProgram) {
  dir.write("notes.txt", std::string_view("hello"));
  compile("XFER", "upload early.zip\nprotocol zmodem\nupload a.zip b.zip\ndownload\nprotocol Kermit\n"
                  "download none.zip\nasciiupload " + dir.file("notes.txt") + "\nsendstring after");
  ASSERT_TRUE(terminalRunner.startScript("XFER"));
  const int draws = status.draws;
  // Eight instructions and the end marker. early.zip has no protocol yet and Kermit starts no
  // program, so only two launches are left; zmodem finds Zmodem in spite of its letter case.
  for (int i = 0; i < 9; ++i) terminalRunner.scriptStep();
  EXPECT_EQ(launched(), (std::vector<std::string>{"sz -b a.zip b.zip", "sz -y"}));
  EXPECT_TRUE(ascii.active());
  // asciiupload only begins the upload and the script goes on at once: none of the file's hello
  // has been sent by now.
  EXPECT_EQ(line.sent, "after");
  // The five include the two transfers that launched nothing.
  EXPECT_EQ(status.draws, draws + 5 + 1);  // each transfer, then the end of the script
  EXPECT_FALSE(terminalRunner.running());
}

// Every cut of a compiled file short of its end marker: the instructions wholly
// present run, then one error box, and the script stops.
TEST_F(ScriptRunnerTest, TruncatedFileShowsTheReadErrorOnceAndStops) {
  compile("FULL", "sendstring Hello\nsendchar# 322\nhitenter\nsendstring World");
  const std::vector<uint8_t> full = compiled("FULL");
  // Seven bytes for each sendstring, three for sendchar#, one for hitenter and one for the end
  // marker. The offsets in done are the ends of these instructions. 322 is 142h, so its low byte
  // sends B.
  ASSERT_EQ(full.size(), 19u);
  struct Done {
    std::size_t end;
    const char* sent;
  };
  const Done done[] = {{18, "HelloB\rWorld"}, {11, "HelloB\r"}, {10, "HelloB"}, {7, "Hello"}, {0, ""}};
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    line.sent.clear();
    dialogs.transcript.clear();
    dir.write("CUT.COD", std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
    ASSERT_TRUE(runner.startScript("CUT"));
    steps(10);
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(errorBoxes("Can Not Read Script File !!!"), 1);
    for (const Done& d : done) {
      // The list runs from the longest prefix down, so the first entry that fits is the right one:
      // a cut at 9 falls inside sendchar# and leaves just Hello.
      if (cut >= d.end) {
        EXPECT_EQ(line.sent, d.sent);
        break;
      }
    }
  }
  dir.write("CUT.COD", full);
  dialogs.transcript.clear();
  ASSERT_TRUE(runner.startScript("CUT"));
  steps(10);
  EXPECT_TRUE(dialogs.transcript.empty());
}

TEST_F(ScriptRunnerTest, UnknownOpcodeLeavesTheScriptWaitingForF9) {
  for (uint8_t opcode : {uint8_t{0}, uint8_t{21}, uint8_t{100}, uint8_t{254}}) {
    SCOPED_TRACE(int{opcode});
    line.sent.clear();
    // 17 is hitenter and 255 the end marker. The first carriage return shows that the script ran
    // up to the odd opcode, and the missing second one that it never got past it.
    dir.write("ODD.COD", std::vector<uint8_t>{17, opcode, 17, 255});
    ASSERT_TRUE(runner.startScript("ODD"));
    steps(5);
    receive("text");
    idlePasses(5);
    EXPECT_TRUE(runner.running());
    EXPECT_FALSE(runner.stepDue());
    EXPECT_EQ(line.sent, "\r");
    dialogs.answers = {true};
    runner.executeScriptCommand();
    EXPECT_FALSE(runner.running());
  }
  // The transcript is not cleared between rounds, so it holds the terminate questions, while the
  // read error must be absent from all of them.
  EXPECT_TRUE(dialogs.transcript.size() > 0);
  EXPECT_EQ(errorBoxes("Can Not Read Script File !!!"), 0);
}

TEST_F(ScriptRunnerTest, LoopPositionOutsideTheFileIsAReadError) {
  struct Case {
    uint32_t target;
    std::string sent;
  };
  // endloop at offset 1 jumping to: the hitenter at 0, its own opcode, the end marker,
  // the end of the file, far beyond it.
  for (const Case& c : {Case{6, "\r"}, Case{7, "\r"}, Case{0xFFFFFFFF, "\r"}}) {
    SCOPED_TRACE(c.target);
    line.sent.clear();
    dialogs.transcript.clear();
    // The hitenter is at 0, endloop at 1 with its four position bytes at 2 to 5, and the end
    // marker at 6. A jump to 6 therefore ends normally, while 7 is the file's length and has
    // nothing to read.
    std::vector<uint8_t> code{17, 20};
    appendLoopPosition(code, c.target);
    code.push_back(255);
    dir.write("JUMP.COD", code);
    ASSERT_TRUE(runner.startScript("JUMP"));
    steps(5);
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(line.sent, c.sent);
    EXPECT_EQ(errorBoxes("Can Not Read Script File !!!"), c.target == 6 ? 0 : 1);
  }
}

TEST_F(ScriptRunnerTest, EndLoopWithoutALoopJumpsBackAsWritten) {
  std::vector<uint8_t> code{17, 20};
  appendLoopPosition(code, 0);
  code.push_back(255);
  dir.write("BACK.COD", code);
  ASSERT_TRUE(runner.startScript("BACK"));
  // With no loop armed, endloop still jumps to its position. A round is two steps, hitenter and
  // endloop, so six steps send three carriage returns and the script never ends.
  steps(6);
  EXPECT_EQ(line.sent, "\r\r\r");
  EXPECT_TRUE(runner.running());
}

}  // namespace
}  // namespace dorv
