// dorvcfg in a pseudo-terminal, as a user runs it: the title, the menu bar, the quit
// dialog, the setting screens typed into, and the file it saves (or does not) in its
// working directory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "changed_record.h"
#include "shared/config/config_record.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"
#include "support/terminal_keys.h"

namespace dorv::test {
namespace {

namespace k = terminalKeys;

// The window titles double as signals: a test knows a window has opened when its title appears on
// the screen and that it has closed when the title is gone.
constexpr std::string_view menuTitle = "[ C O N F I G U R A T I O N   M E N U ]";
constexpr std::string_view quitTitle = "[ QUIT CONFIGURATION ]";

// Copies the encoded record into a vector so it can be compared directly with what file() returns.
std::vector<uint8_t> bytesOf(const ConfigBytes& b) { return {b.begin(), b.end()}; }

// One run of dorvcfg in a fresh directory. Every key that changes what is shown is
// followed by a wait for the change, so an Esc is never read together with the next key
// and nothing is typed ahead of a screen that drops typed-ahead keys.
class CfgRun {
 public:
  CfgRun() = default;

  // Returns without waiting for any output, so tests that need the title screen or the bad-file
  // question can look at it themselves before a key is sent.
  void start() {
    PtyOptions options;
    // The program reads and writes dorvterm.cfg in its working directory, so a directory per run
    // keeps tests from seeing each other's files.
    options.workingDirectory = dir.path();
    pty = std::make_unique<PtySession>(std::vector<std::string>{DORVCFG}, options);
  }
  // Starts, passes the title screen and waits for the bar.
  void startToMenu() {
    start();
    // An ASSERT macro returns from the function it stands in, which is why this helper returns
    // void.
    ASSERT_TRUE(pty->waitForText("[ Press Any Key ]")) << pty->screenText();
    pty->send("x");
    ASSERT_TRUE(pty->waitForText(menuTitle)) << pty->screenText();
  }
  // Sends keys and waits until text is on the screen.
  bool keyShows(std::string_view keys, std::string_view text) {
    // The text should be one that is not on the screen yet, otherwise finding it says nothing
    // about the keys.
    pty->send(keys);
    return pty->waitForText(text);
  }
  // Sends keys and waits until text has gone from the screen.
  bool keyHides(std::string_view keys, std::string_view text) {
    pty->send(keys);
    // The screen is read anew on each evaluation of the condition, so text that is still there at
    // first does not fail the wait.
    return pty->waitUntil([&] { return pty->screenText().find(text) == std::string::npos; });
  }
  // From the bar: the quit dialog, then No Save or Save, then the end.
  std::optional<ExitStatus> quit(char choice) {
    // An empty result means the dialog never came up; expectEndedWell then fails on its first
    // check and prints the screen.
    if (!keyShows("Q", quitTitle)) return std::nullopt;
    pty->send(std::string(1, choice));
    return pty->waitForExit();
  }
  // The vector returned by file() is a temporary that lives to the end of this return expression,
  // so the span over it is valid while decode runs.
  ConfigRecord saved() const { return ConfigRecord::decode(std::span<const uint8_t, configRecordSize>(file().data(), configRecordSize)); }
  std::vector<uint8_t> file() const { return dir.read("dorvterm.cfg"); }

  // Holds for endings with status 0 only, whether or not a file was saved. The failed save and the
  // signal tests check their endings themselves, because their status differs.
  void expectEndedWell(const std::optional<ExitStatus>& status) const {
    ASSERT_TRUE(status) << pty->screenText();
    EXPECT_TRUE(status->exited(0)) << status->code << " " << status->signal;
    EXPECT_FALSE(pty->altScreen());
    EXPECT_TRUE(pty->modesRestored());
    // The farewell is looked for in everything the program wrote, not just in what the screen
    // shows at the end.
    EXPECT_NE(pty->transcript().find("Thanks For Using DorvCfg !!!"), std::string::npos);
  }

  // Declared before pty, so it is destroyed after it: the directory outlives the session that runs
  // in it.
  TempDir dir;
  std::unique_ptr<PtySession> pty;
};

TEST(DorvcfgE2e, SaveAtOnceWithoutAFileWritesExactlyTheDefaults) {
  CfgRun run;
  run.startToMenu();
  // The labels are matched as one string, so their order and the three spaces between them are
  // checked too.
  EXPECT_NE(run.pty->screenText().find("Modem   Files   Details   Hot Keys   Util   Protocols   Colors   Quit"),
            std::string::npos)
      << run.pty->screenText();
  run.expectEndedWell(run.quit('S'));
  // Compares the raw bytes rather than decoded fields, so a difference anywhere in the record
  // shows, even one that decoding would hide.
  EXPECT_EQ(run.file(), bytesOf(ConfigRecord::defaults().encode()));
}

TEST(DorvcfgE2e, NoSaveWritesNothing) {
  CfgRun run;
  run.startToMenu();
  run.expectEndedWell(run.quit('N'));
  EXPECT_FALSE(run.dir.exists("dorvterm.cfg"));
}

TEST(DorvcfgE2e, TheTitleScreenShowsTheBanner) {
  CfgRun run;
  run.start();
  ASSERT_TRUE(run.pty->waitForText("[ Press Any Key ]")) << run.pty->screenText();
  EXPECT_NE(run.pty->screenText().find("DorvTerm Ver. 1.21 - Fast menus terminal for B B S s."), std::string::npos)
      << run.pty->screenText();
  EXPECT_FALSE(run.pty->cursorVisible());
}

TEST(DorvcfgE2e, EscOnTheBarOpensTheQuitDialogWithSavePreselected) {
  CfgRun run;
  run.startToMenu();
  ASSERT_TRUE(run.keyShows(k::esc, quitTitle)) << run.pty->screenText();
  // The dialog from column 36, row 9: "No Save" at column 38, "Save" at 48, row 10.
  EXPECT_NE(run.pty->rowText(10).find("No Save   Save   Cancel"), std::string::npos) << run.pty->screenText();
  // Column 48 is the S of "Save" and column 39 lies inside "No Save", so different backgrounds
  // mean the two choices are not drawn alike.
  const Cell save = run.pty->cellAt(48, 10);
  const Cell noSave = run.pty->cellAt(39, 10);
  EXPECT_NE(save.background.index, noSave.background.index) << "Save is highlighted";
  // Enter is pressed without moving first, so the file that exists afterwards shows that Save was
  // the choice already selected.
  run.pty->send(k::enter);
  run.expectEndedWell(run.pty->waitForExit());
  EXPECT_TRUE(run.dir.exists("dorvterm.cfg"));
}

TEST(DorvcfgE2e, CancelAnyNumberOfTimesLeavesNoWindowsBehind) {
  CfgRun run;
  run.startToMenu();
  // The whole screen is kept as text; a window left behind by any of the cancels would make a
  // later comparison differ.
  const std::string bar = run.pty->screenText();
  for (int k = 0; k < 3; ++k) {
    // Rounds 0 and 2 open the dialog with Q, round 1 with Esc. The loop variable does not hide the
    // namespace in k::esc, because a name before :: is looked up among namespaces and types only.
    ASSERT_TRUE(run.keyShows(k % 2 == 0 ? "Q" : std::string(k::esc), quitTitle)) << run.pty->screenText();
    ASSERT_TRUE(run.keyHides("C", quitTitle)) << run.pty->screenText();
    EXPECT_EQ(run.pty->screenText(), bar);
  }
  run.expectEndedWell(run.quit('N'));
}

TEST(DorvcfgE2e, QAndDOnTheBarChooseAtOnce) {
  CfgRun run;
  run.startToMenu();
  // The letter alone opens the screen; no Enter follows it.
  ASSERT_TRUE(run.keyShows("D", "[ PERSONAL DETAILS ]")) << run.pty->screenText();
  ASSERT_TRUE(run.keyHides(std::string(k::esc), "[ PERSONAL DETAILS ]"));
  run.expectEndedWell(run.quit('N'));
}

TEST(DorvcfgE2e, ABadFileAnsweredNoIsLeftUntouched) {
  CfgRun run;
  // One byte less than a full record, so the file is refused for its size whatever it holds.
  const std::string shortFile(configRecordSize - 1, 'x');
  run.dir.write("dorvterm.cfg", shortFile);
  run.start();
  // The text includes the "Yes" after the question, the answer that is selected at the start; the
  // next test accepts it with a plain Enter.
  ASSERT_TRUE(run.pty->waitForText("Error In Configuration File. Create A New One ? Yes")) << run.pty->screenText();
  EXPECT_NE(run.pty->screenText().find("[ ERROR IN CONFIGURATION FILE ]"), std::string::npos);
  run.pty->send("N");
  // Declining is a normal ending: status 0 and the farewell, without the title screen or the menu
  // in between.
  run.expectEndedWell(run.pty->waitForExit());
  EXPECT_EQ(run.dir.readText("dorvterm.cfg"), shortFile);
}

TEST(DorvcfgE2e, ABadFileAnsweredYesIsReplacedWithTheDefaultsOnSave) {
  CfgRun run;
  run.dir.write("dorvterm.cfg", std::string_view("1.20"));
  run.start();
  ASSERT_TRUE(run.pty->waitForText("Create A New One ?")) << run.pty->screenText();
  // Accepting the new file leads on to the usual title screen, so the rest of the run is the same
  // as one without a file.
  ASSERT_TRUE(run.keyShows(k::enter, "[ Press Any Key ]"));
  ASSERT_TRUE(run.keyShows("x", menuTitle));
  run.expectEndedWell(run.quit('S'));
  EXPECT_EQ(run.file(), bytesOf(ConfigRecord::defaults().encode()));
}

TEST(DorvcfgE2e, ALoadedFileWithEveryFieldChangedIsSavedWithEveryFieldKept) {
  CfgRun run;
  const ConfigBytes changed = testing::changedRecordBytes();
  run.dir.write("dorvterm.cfg", changed);
  run.startToMenu();
  run.expectEndedWell(run.quit('S'));
  // The bytes written before the start are also the expected result, so a field lost or reset
  // between loading and saving shows as a difference.
  EXPECT_EQ(run.file(), bytesOf(changed));
}

// dorvcfg may write no file larger than 4096 bytes, so the save cannot complete, as on
// a full disk. The limit is the test's own for the moment the program starts; the
// program inherits it, and SIGXFSZ as the test leaves it: ignored (as a shell started
// with it ignored passes it on) or at its default, which ends a program that does not
// ignore it itself (as dorvterm's children start).
class SmallFileLimit {
 public:
  // Changes the limit and the signal handling of the whole test process, so an object of this
  // class should live only as long as it takes to start the program.
  explicit SmallFileLimit(void (*xfszHandler)(int)) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    // Only the soft limit is lowered. An unprivileged process may raise that again up to the hard
    // limit, which the destructor depends on; a lowered hard limit could not be undone.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    oldHandler_ = std::signal(SIGXFSZ, xfszHandler);
  }
  // Puts back both settings, so later tests and the test process's own writes are not affected.
  ~SmallFileLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

// The parameter is the SIGXFSZ handling that the program inherits when it starts.
class DorvcfgFileSizeLimit : public ::testing::TestWithParam<void (*)(int)> {};

TEST_P(DorvcfgFileSizeLimit, AFailedSaveSaysWhyKeepsTheOldFileAndEndsWithAnError) {
  CfgRun run;
  const ConfigBytes changed = testing::changedRecordBytes();
  // Written before the limit is set, since the limit would apply to the test's own writes as well.
  run.dir.write("dorvterm.cfg", changed);
  {
    // The block ends right after the start. The test process then has its old limit back, while
    // the program keeps the one it inherited.
    SmallFileLimit limit(GetParam());
    run.start();
  }
  ASSERT_TRUE(run.pty->waitForText("[ Press Any Key ]")) << run.pty->screenText();
  ASSERT_TRUE(run.keyShows("x", menuTitle));
  ASSERT_TRUE(run.keyShows("D", "[ PERSONAL DETAILS ]"));
  // The edit gives the save something new to write, so the later comparison can tell the old file
  // from a rewritten one.
  run.pty->send("Someone Else\r");
  ASSERT_TRUE(run.keyHides(k::esc, "[ PERSONAL DETAILS ]"));
  const auto status = run.quit('S');
  ASSERT_TRUE(status) << run.pty->screenText();
  EXPECT_TRUE(status->exited(1)) << status->code << " " << status->signal;
  EXPECT_FALSE(run.pty->altScreen());
  EXPECT_TRUE(run.pty->modesRestored());
  EXPECT_TRUE(run.pty->cursorVisible());
  // "File too large" is the system's text for EFBIG, the error a write past the size limit returns
  // when SIGXFSZ does not end the process. It has to be readable on the normal screen after the
  // end.
  EXPECT_NE(run.pty->screenText().find("could not save dorvterm.cfg: File too large"), std::string::npos)
      << run.pty->screenText();
  EXPECT_EQ(run.pty->transcript().find("Thanks For Using"), std::string::npos);
  EXPECT_EQ(run.file(), bytesOf(changed)) << "the old file is whole";
  // Lists everything in the directory, so a leftover file is noticed whatever its name.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(run.dir.path()))
    files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"dorvterm.cfg"}) << "no temporary file is left";
}

// The parameters are function pointers with no readable form of their own, so the tests are named
// by comparing with SIG_IGN.
INSTANTIATE_TEST_SUITE_P(SignalLeftToTheProgram, DorvcfgFileSizeLimit, ::testing::Values(SIG_IGN, SIG_DFL),
                         [](const auto& c) { return std::string(c.param == SIG_IGN ? "Ignored" : "Default"); });

// Whatever signal ends dorvcfg, the user's terminal is given back first: the normal
// screen, cooked mode, the cursor shown.
class DorvcfgEndingSignal : public ::testing::TestWithParam<int> {};

TEST_P(DorvcfgEndingSignal, PutsTheTerminalBack) {
  const int sig = GetParam();
  CfgRun run;
  run.startToMenu();
  // Makes sure the alternate screen was in use; without this, finding it gone after the signal
  // would prove nothing.
  ASSERT_TRUE(run.pty->altScreen());
  run.pty->sendSignal(sig);
  const auto status = run.pty->waitForExit();
  ASSERT_TRUE(status) << run.pty->screenText();
  // Two endings are accepted: death by the signal itself, or an exit with 128 plus its number, as
  // 143 for SIGTERM, which is 15.
  EXPECT_TRUE(status->signal == sig || status->exited(128 + sig)) << status->code << " " << status->signal;
  EXPECT_FALSE(run.pty->altScreen());
  EXPECT_TRUE(run.pty->modesRestored());
  EXPECT_TRUE(run.pty->cursorVisible());
  EXPECT_FALSE(run.dir.exists("dorvterm.cfg"));
}

INSTANTIATE_TEST_SUITE_P(Signals, DorvcfgEndingSignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGUSR1, SIGXCPU, SIGRTMIN + 1, SIGRTMAX),
                         [](const auto& c) { return "Signal" + std::to_string(c.param); });

// ---- The line settings: Right and Left as the user presses them, then saved.

struct LineCase {
  const char* name;
  // Key sequences sent in this order, starting on the port line of the set up screen.
  std::vector<std::string_view> keys;
  // The values expected in the saved record, including those of lines the keys did not touch.
  int port, speed, dataBits, stopBits, parity;
};

class DorvcfgLineSettings : public ::testing::TestWithParam<LineCase> {};

TEST_P(DorvcfgLineSettings, AreSavedAsChosen) {
  CfgRun run;
  run.startToMenu();
  ASSERT_TRUE(run.keyShows("M", "[ MODEM ]"));
  ASSERT_TRUE(run.keyShows("B", "[ MODEM SET UP ]")) << run.pty->screenText();
  std::string keys;
  for (auto key : GetParam().keys) keys += key;
  run.pty->send(keys);
  ASSERT_TRUE(run.keyHides(k::esc, "[ MODEM SET UP ]"));
  // The windows close from the inside out. "[ MODEM ]" is not part of "[ MODEM SET UP ]", so each
  // wait follows its own window.
  ASSERT_TRUE(run.keyHides(k::esc, "[ MODEM ]"));
  run.expectEndedWell(run.quit('S'));
  const ConfigRecord r = run.saved();
  EXPECT_EQ(r.comPort, GetParam().port);
  EXPECT_EQ(r.baudRate, GetParam().speed);
  EXPECT_EQ(r.dataBits, GetParam().dataBits);
  EXPECT_EQ(r.stopBits, GetParam().stopBits);
  EXPECT_EQ(r.parity, GetParam().parity);
}

const std::string_view R = k::right, L = k::left, D = k::down, U = k::up;
// Each run starts from port 1, speed 1200, 8 data bits, 1 stop bit, parity 0. The values wrap: one
// Left takes port 1 to 4 and parity 0 to 2, four Rights take 1200 to 300, and two Lefts take it to
// 9600. The lines wrap as well: in "speedHalves" two Ups from the speed line land on parity, where
// Right makes it 1.
INSTANTIATE_TEST_SUITE_P(
    Cycles, DorvcfgLineSettings,
    ::testing::Values(LineCase{"untouched", {}, 1, 1200, 8, 1, 0},
                      LineCase{"eachLineOnce", {R, R, D, L, L, D, R, D, R, D, L}, 3, 9600, 7, 2, 2},
                      LineCase{"portWrapsAndSpeedDoublesToTheWrap", {L, D, R, R, R, R}, 4, 300, 8, 1, 0},
                      LineCase{"speedHalves", {D, R, R, R, L, L, U, U, R}, 1, 2400, 8, 1, 1},
                      LineCase{"parityForwardAndBitsToggleBack", {U, R, R, U, R, R, U, R, R}, 1, 1200, 8, 1, 2}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- The form screens: screen, field, what is typed, what is stored.

struct FormCase {
  const char* name;
  std::string_view menuKey, screenKey;  // screenKey empty: a screen of the bar itself
  std::string_view title;
  // How many times Down is pressed from the first field, so 0 means the first field itself.
  int downs;
  std::string typed;
  // A plain function pointer, which a lambda without captures converts to. It returns text, so
  // number fields go through std::to_string.
  std::string (*stored)(const ConfigRecord&);
  std::string expected;
};

class DorvcfgForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(DorvcfgForms, EditTheirFields) {
  const FormCase& c = GetParam();
  CfgRun run;
  run.startToMenu();
  // Forms below the Modem menu need that menu opened first; the others open straight from the bar
  // with menuKey.
  if (!c.screenKey.empty()) {
    ASSERT_TRUE(run.keyShows(c.menuKey, "[ MODEM ]"));
  }
  ASSERT_TRUE(run.keyShows(c.screenKey.empty() ? c.menuKey : c.screenKey, c.title)) << run.pty->screenText();
  std::string keys;
  for (int n = 0; n < c.downs; ++n) keys += k::down;
  keys += c.typed;
  // Enter completes the field; text still being typed when Esc comes is dropped, as
  // EscInAFormKeepsWhatWasAlreadyEdited shows.
  keys += k::enter;
  run.pty->send(keys);
  ASSERT_TRUE(run.keyHides(k::esc, c.title)) << run.pty->screenText();
  if (!c.screenKey.empty()) {
    ASSERT_TRUE(run.keyHides(k::esc, "[ MODEM ]"));
  }
  run.expectEndedWell(run.quit('S'));
  EXPECT_EQ(c.stored(run.saved()), c.expected);
}

using CR = ConfigRecord;
// Typing replaces what a field held: the answer string, "AT S0=1^M" by default, becomes just
// "ATA~". "^M" is stored as the two characters typed. A number field ignores other characters, so
// "9x0" is stored as 90.
INSTANTIATE_TEST_SUITE_P(
    Fields, DorvcfgForms,
    ::testing::Values(
        FormCase{"initString", "M", "S", "[ MODEM STRINGS ]", 0, "AT&F1^M", [](const CR& r) { return r.modemInitString; }, "AT&F1^M"},
        FormCase{"answerString", "M", "S", "[ MODEM STRINGS ]", 2, "ATA~", [](const CR& r) { return r.modemAnswerString; }, "ATA~"},
        FormCase{"noConnectF", "M", "M", "[ MORE STRINGS ]", 5, "NO ANSWER", [](const CR& r) { return r.noConnectStrings[5]; }, "NO ANSWER"},
        FormCase{"dialPrefix", "M", "D", "[ DIALING COMMANDS ]", 0, "ATDT", [](const CR& r) { return r.dialPrefix; }, "ATDT"},
        FormCase{"dialTime", "M", "D", "[ DIALING COMMANDS ]", 3, "9x0", [](const CR& r) { return std::to_string(r.dialTime); }, "90"},
        FormCase{"redialPause", "M", "D", "[ DIALING COMMANDS ]", 4, "12", [](const CR& r) { return std::to_string(r.redialPause); }, "12"},
        FormCase{"logFile", "F", "", "[ DIRECTORIES AND FILES SET UP ]", 5, "/tmp/calls.log", [](const CR& r) { return r.logFileName; }, "/tmp/calls.log"},
        FormCase{"scriptPath", "F", "", "[ DIRECTORIES AND FILES SET UP ]", 6, "scripts", [](const CR& r) { return r.scriptPath; },
                 "scripts"},
        FormCase{"userName", "D", "", "[ PERSONAL DETAILS ]", 0, "Ada Caller", [](const CR& r) { return r.userName; }, "Ada Caller"},
        FormCase{"voicePhone", "D", "", "[ PERSONAL DETAILS ]", 3, "555-0100", [](const CR& r) { return r.userVoicePhone; },
                 "555-0100"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DorvcfgE2e, TheArrayFieldsOfTheModemFormsAreStored) {
  CfgRun run;
  run.startToMenu();
  ASSERT_TRUE(run.keyShows("M", "[ MODEM ]"));
  ASSERT_TRUE(run.keyShows("M", "[ MORE STRINGS ]"));
  // Two Downs reach the third string, index 2, and in the chat form below one Down reaches index
  // 1.
  run.pty->send(std::string(k::down) + std::string(k::down) + "NO LINE\r");
  ASSERT_TRUE(run.keyHides(k::esc, "[ MORE STRINGS ]"));
  ASSERT_TRUE(run.keyShows("C", "[ CHAT STRINGS ]"));
  run.pty->send(std::string(k::down) + "Sysop here\r");
  ASSERT_TRUE(run.keyHides(k::esc, "[ CHAT STRINGS ]"));
  ASSERT_TRUE(run.keyShows("S", "[ MODEM STRINGS ]"));
  std::string keys;
  // The init, hang up and answer strings come first in this form, so five Downs reach
  // connectStrings[2].
  for (int n = 0; n < 5; ++n) keys += k::down;
  run.pty->send(keys + "CONNECT 2400/REL\r");
  ASSERT_TRUE(run.keyHides(k::esc, "[ MODEM STRINGS ]"));
  ASSERT_TRUE(run.keyHides(k::esc, "[ MODEM ]"));
  run.expectEndedWell(run.quit('S'));
  const ConfigRecord r = run.saved();
  EXPECT_EQ(r.noConnectStrings[2], "NO LINE");
  EXPECT_EQ(r.chatStrings[1], "Sysop here");
  EXPECT_EQ(r.connectStrings[2], "CONNECT 2400/REL");
  // A neighbour that was not edited keeps its default, so the typed text went to its own element
  // only.
  EXPECT_EQ(r.noConnectStrings[0], "BUSY");
}

TEST(DorvcfgE2e, EscInAFormKeepsWhatWasAlreadyEdited) {
  CfgRun run;
  run.startToMenu();
  ASSERT_TRUE(run.keyShows("M", "[ MODEM ]"));
  ASSERT_TRUE(run.keyShows("S", "[ MODEM STRINGS ]"));
  // Each \r completes a field and moves to the next; the third text is left without one.
  run.pty->send("INIT\rHANG\rANSWER");
  // Waits until the third text is on the screen, so that Esc arrives in the middle of that edit.
  ASSERT_TRUE(run.pty->waitForText("ANSWER"));
  ASSERT_TRUE(run.keyHides(k::esc, "[ MODEM STRINGS ]"));
  ASSERT_TRUE(run.keyHides(k::esc, "[ MODEM ]"));
  run.expectEndedWell(run.quit('S'));
  const ConfigRecord r = run.saved();
  EXPECT_EQ(r.modemInitString, "INIT");
  EXPECT_EQ(r.modemHangUpString, "HANG");
  // The unfinished edit is dropped and the field is back at its default, while the two completed
  // ones are kept.
  EXPECT_EQ(r.modemAnswerString, "AT S0=1^M");
}

TEST(DorvcfgE2e, TheColorsScreenRedrawsTheBarInTheNewColours) {
  CfgRun run;
  run.startToMenu();
  // A cell of the menu's frame, remembered before the change to compare with after it.
  const Cell before = run.pty->cellAt(3, 1);
  ASSERT_TRUE(run.keyShows("C", "[ SAMPLE WINDOW ]")) << run.pty->screenText();
  // Frame colour 15 down to 14 (yellow): the sample window shows it at once.
  ASSERT_TRUE(run.keyShows(std::string("3") + std::string(k::left), "Active Color - 14"));
  ASSERT_TRUE(run.keyHides(k::esc, "[ SAMPLE WINDOW ]"));
  // The bar may be redrawn a moment after the sample window has gone, so the new colour is waited
  // for rather than read once.
  ASSERT_TRUE(run.pty->waitUntil([&] { return run.pty->cellAt(3, 1).foreground.index != before.foreground.index; }))
      << "the menu frame is drawn in the new colour";
  run.expectEndedWell(run.quit('S'));
  EXPECT_EQ(run.saved().frameColor, 14);
}

TEST(DorvcfgE2e, TheUtilitiesProtocolsAndHotKeysScreensAreSaved) {
  CfgRun run;
  run.startToMenu();
  ASSERT_TRUE(run.keyShows("U", "[ U T I L I T I E S ]"));
  // Log File On (item 6) to No, Default Tag Size (item 7) down to 11.
  std::string keys;
  // Five Downs go from item 1 to item 6. Right then switches the log off, Down moves to item 7 and
  // Left lowers the tag size by one step.
  for (int n = 0; n < 5; ++n) keys += k::down;
  keys += std::string(k::right) + std::string(k::down) + std::string(k::left);
  run.pty->send(keys);
  ASSERT_TRUE(run.pty->waitForText("11")) << run.pty->screenText();
  ASSERT_TRUE(run.keyHides(k::esc, "[ U T I L I T I E S ]"));

  ASSERT_TRUE(run.keyShows("P", "[ TRANSFER PROTOCOLS SET UP ]"));
  ASSERT_TRUE(run.keyShows("7", "Enter Protocol Name."));
  // Five answers for protocol 7, which is index 6 in the record: name, program, two option texts,
  // and a bare Enter that leaves the last one empty.
  run.pty->send("Kermit\r/usr/bin/kermit\r-s\r-r\r\r");
  ASSERT_TRUE(run.pty->waitForText("<1>...<8> - Choose Protocol Number")) << run.pty->screenText();
  ASSERT_TRUE(run.keyHides(k::esc, "[ TRANSFER PROTOCOLS SET UP ]"));

  ASSERT_TRUE(run.keyShows("H", "[ HOT KEYS SET UP ]"));
  // Enter takes the first entry of the list, which is why the result is checked at index 0.
  ASSERT_TRUE(run.keyShows(k::enter, "Press <A>...<Z>"));
  // The key is typed in lower case but stored as the capital 'T'.
  ASSERT_TRUE(run.keyShows("t", "Enter File To Run When Key Pressed."));
  run.pty->send("/usr/bin/top\r");
  ASSERT_TRUE(run.pty->waitForText("<Return> - To Choose")) << run.pty->screenText();
  ASSERT_TRUE(run.keyHides(k::esc, "[ HOT KEYS SET UP ]"));

  // One save at the end covers the changes of all three screens, so none of them may undo what
  // another has set.
  run.expectEndedWell(run.quit('S'));
  const ConfigRecord r = run.saved();
  EXPECT_FALSE(r.logOn);
  EXPECT_EQ(r.defaultTagSize, 11);
  EXPECT_EQ(r.protocols[6], (ProtocolEntry{"Kermit", "/usr/bin/kermit", "-s", "-r", ""}));
  EXPECT_EQ(r.hotKeyLetters[0], 'T');
  EXPECT_EQ(r.hotKeyCommands[0], "/usr/bin/top");
}

}  // namespace
}  // namespace dorv::test
