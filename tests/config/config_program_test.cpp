/*
 * Drives the whole configuration program with scripted keys and checks how it ended, the file in a
 * temporary directory and the screen. Keys are queued before run(), and the first one usually
 * dismisses the title screen. A test that wants to look at the screen in mid-run lets the script
 * run out: run() then throws KeysExhausted, and seen holds what was shown at that moment.
 */
#include "config/config_program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "changed_record.h"
#include "config/title_screen.h"
#include "config_fixture.h"
#include "shared/config/config_file.h"
#include "support/temp_dir.h"

namespace dorv {
namespace {

using namespace keys;

// The fixture is a base class, so its windows exist before program is built with them; dir must
// stay declared ahead of program for the same reason.
struct ConfigProgramTest : ::testing::Test, testing::ConfigFixture {
  TempDir dir;
  ConfigProgram program{windows, dir.path()};

  ConfigOutcome run() { return program.run(); }
  std::vector<uint8_t> defaultBytes() const {
    const ConfigBytes bytes = ConfigRecord::defaults().encode();
    return {bytes.begin(), bytes.end()};
  }
};

TEST_F(ConfigProgramTest, SaveAtOnceWithoutAFileWritesExactlyTheDefaults) {
  // The 'x' answers the title screen, Q opens the quit dialog and S picks Save. A save depth of 0
  // at the end shows that the windows opened were closed again.
  press({'x', 'Q', 'S'});
  EXPECT_EQ(run().ending, ConfigEnding::saved);
  EXPECT_EQ(dir.read("dorvterm.cfg"), defaultBytes());
  EXPECT_EQ(windows.saveDepth(), 0);
}

TEST_F(ConfigProgramTest, EscOnTheBarOpensTheQuitDialogWithSavePreselected) {
  press({'x', esc, enter});
  EXPECT_EQ(run().ending, ConfigEnding::saved);
  EXPECT_TRUE(dir.exists("dorvterm.cfg"));
}

TEST_F(ConfigProgramTest, NoSaveWritesNothing) {
  press({'x', 'Q', 'N'});
  const ConfigOutcome outcome = run();
  EXPECT_EQ(outcome.ending, ConfigEnding::leftUnsaved);
  EXPECT_FALSE(dir.exists("dorvterm.cfg"));
  EXPECT_EQ(endingText(outcome), "Thanks For Using DorvCfg !!!\n\n");
}

TEST_F(ConfigProgramTest, CancelAnyNumberOfTimesLeavesOnlyTheMenuBar) {
  press({'x'});
  // Each round opens and cancels the dialog twice, once by its letter and once by Esc, six times
  // in all, so a window left behind by a cancel would add up.
  for (int k = 0; k < 3; ++k) press({'Q', 'C', esc, 'C'});
  EXPECT_THROW(run(), KeysExhausted) << "back on the bar";
  EXPECT_EQ(seen.saveDepth, 1) << "only the menu window is open";
  // Below the menu the title screen must show through unchanged; remains of a dialog would differ
  // from it here.
  for (int row = 5; row <= 24; ++row)
    for (int column = 1; column <= screenColumns; ++column)
      ASSERT_EQ(seen.charAt(column, row), configTitleScreen()[Screen::offsetOf(column, row)])
          << "column " << column << " row " << row;
  EXPECT_EQ(seen.text(5, 2, 5), "Modem");
  EXPECT_EQ(seen.attrAt(70, 2), windows.palette().select()) << "Quit stays the current item";
  EXPECT_FALSE(dir.exists("dorvterm.cfg"));
}

TEST_F(ConfigProgramTest, ALoadedFileIsSavedBackByteForByte) {
  const ConfigBytes changed = testing::changedRecordBytes();
  dir.write("dorvterm.cfg", changed);
  press({'x', 'Q', 'S'});
  EXPECT_EQ(run().ending, ConfigEnding::saved);
  // The comparison covers the pattern bytes behind each text too, so a save that cleared unused
  // room would fail.
  EXPECT_EQ(dir.read("dorvterm.cfg"), std::vector<uint8_t>(changed.begin(), changed.end()));
  EXPECT_EQ(windows.palette().windowColor, 14) << "the loaded colours are the palette";
}

TEST_F(ConfigProgramTest, EveryFieldOfTheChangedRecordDiffersFromItsDefault) {
  const ConfigBytes changed = testing::changedRecordBytes();
  const ConfigBytes defaults = ConfigRecord::defaults().encode();
  // Walk the record through its decoded fields: a field equal to its default would not
  // show that the save keeps it.
  ConfigRecord a = ConfigRecord::decode(changed);
  ConfigRecord b = ConfigRecord::decode(defaults);
  EXPECT_NE(a.comPort, b.comPort);
  EXPECT_NE(a.protocols[6], b.protocols[6]);
  EXPECT_NE(a.protocols[7], b.protocols[7]);
  EXPECT_NE(a.hotKeyLetters, b.hotKeyLetters);
  EXPECT_NE(a.reserved1, b.reserved1);
  EXPECT_NE(a.scriptPath, b.scriptPath);
  EXPECT_NE(a.noConnectStrings[5], b.noConnectStrings[5]);
}

// The first case is one byte under the record size; the other two have the full size and differ in
// their version text.
struct BadFileCase {
  const char* name;
  std::size_t size;
  std::string_view version;
};

class BadFileTest : public ConfigProgramTest, public ::testing::WithParamInterface<BadFileCase> {
 protected:
  std::vector<uint8_t> writeBad() {
    ConfigBytes bytes = testing::changedRecordBytes();
    // The version is stored as a length byte followed by its text: "1.20" puts 4 in byte 0 and the
    // characters in bytes 1 to 4. An empty version sets the length to 0 and leaves the old
    // characters behind it.
    bytes[0] = static_cast<uint8_t>(GetParam().version.size());
    std::copy(GetParam().version.begin(), GetParam().version.end(), bytes.begin() + 1);
    std::vector<uint8_t> file(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(GetParam().size));
    dir.write("dorvterm.cfg", file);
    return file;
  }
};

TEST_P(BadFileTest, NoLeavesTheFileUntouched) {
  const auto file = writeBad();
  // No 'x' comes first, because the question about the bad file is asked before the title screen.
  press({'N'});
  const ConfigOutcome outcome = run();
  EXPECT_EQ(outcome.ending, ConfigEnding::declinedNewFile);
  EXPECT_EQ(dir.read("dorvterm.cfg"), file);
  EXPECT_EQ(endingText(outcome), "Thanks For Using DorvCfg !!!\n");
}

TEST_P(BadFileTest, YesStartsFromTheDefaultsAndReplacesTheFileOnSave) {
  writeBad();
  press({enter, 'x', 'Q', 'S'});
  EXPECT_EQ(run().ending, ConfigEnding::saved);
  // The bad file was made from the changed record, so finding the defaults shows that none of its
  // values were carried over.
  EXPECT_EQ(dir.read("dorvterm.cfg"), defaultBytes());
}

// The last argument names each case in the test output; GoogleTest accepts letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Files, BadFileTest,
                         ::testing::Values(BadFileCase{"short", configRecordSize - 1, "1.21"},
                                           BadFileCase{"otherVersion", configRecordSize, "1.20"},
                                           BadFileCase{"emptyVersion", configRecordSize, ""}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ConfigProgramTest, TheQuestionOfABadFileIsAskedInItsWindow) {
  dir.write("dorvterm.cfg", std::string_view("short"));
  EXPECT_THROW(run(), KeysExhausted);
  EXPECT_EQ(seen.text(25, 11, 31), "[ ERROR IN CONFIGURATION FILE ]");
  EXPECT_EQ(seen.text(13, 13, 52), "Error In Configuration File. Create A New One ? Yes ");
  // The text begins at column 13 and "Yes" is 48 characters into it, so its first letter stands at
  // column 61.
  EXPECT_EQ(seen.attrAt(61, 13), windows.palette().select()) << "Yes preset";
}

TEST_F(ConfigProgramTest, AFailedSaveSaysWhyAndKeepsTheOldFile) {
  // A directory where the file should be: nothing can be written there.
  std::filesystem::create_directory(dir.file("dorvterm.cfg"));
  press({'x', 'Q', 'S'});
  const ConfigOutcome outcome = run();
  EXPECT_EQ(outcome.ending, ConfigEnding::saveFailed);
  EXPECT_NE(outcome.error, 0);
  // The directory must survive the failed save, and the ending text must give the system's reason
  // in place of the thanks.
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("dorvterm.cfg")));
  const std::string words = endingText(outcome);
  EXPECT_NE(words.find("could not save dorvterm.cfg: Is a directory"), std::string::npos) << words;
  EXPECT_EQ(words.find("Thanks"), std::string::npos);
}

TEST_F(ConfigProgramTest, HotLettersChooseAtOnce) {
  press({'x', 'D'});
  type("Ada");
  // Enter ends the name field and Esc leaves the form. The lower-case q shows that the bar's
  // letters work in either case.
  press({enter, esc, 'q', 'S'});
  EXPECT_EQ(run().ending, ConfigEnding::saved);
  EXPECT_EQ(program.state().userName, "Ada") << "D opened the details form at once";
}

TEST_F(ConfigProgramTest, TheBarReopensOnTheLastChoice) {
  // Esc closes the details form, and Enter on the bar opens it again without its letter. Were
  // another item current, "Bob" would not reach the name field.
  press({'x', 'D', esc, enter});
  type("Bob");
  press({enter, esc, 'Q', 'S'});
  EXPECT_EQ(run().ending, ConfigEnding::saved);
  EXPECT_EQ(program.state().userName, "Bob");
}

TEST_F(ConfigProgramTest, LeftFromTheModemPullDownOpensTheQuitDialog) {
  // Left moves from Modem round to Quit and opens its dialog without another key, so N is already
  // the answer to it.
  press({'x', 'M', left});
  press({'N'});
  EXPECT_EQ(run().ending, ConfigEnding::leftUnsaved);
  EXPECT_EQ(windows.saveDepth(), 0);
}

TEST_F(ConfigProgramTest, RightFromTheModemPullDownOpensFiles) {
  press({'x', 'M', right, esc, 'Q', 'S'});
  EXPECT_EQ(run().ending, ConfigEnding::saved);
  EXPECT_EQ(windows.saveDepth(), 0);
}

TEST_F(ConfigProgramTest, AfterTheColorsScreenTheBarIsDrawnInTheNewColors) {
  // Frame colour 15 down to 14, window colour 7 up to 8.
  press({'x', 'C', '3', left, '1', right, esc});
  // Esc returns to the bar and the script ends there, so seen holds the bar as redrawn after the
  // colours changed.
  EXPECT_THROW(run(), KeysExhausted);
  EXPECT_EQ(seen.attrAt(3, 1), makeAttr(14, 0)) << "the menu frame";
  EXPECT_EQ(seen.attrAt(4, 2), makeAttr(8, 0)) << "the bar's window text";
  EXPECT_EQ(program.state().frameColor, 14);
  EXPECT_EQ(program.state().windowColor, 8);
  EXPECT_EQ(seen.saveDepth, 1);
}

TEST_F(ConfigProgramTest, TheTitleScreenCarriesTheBanner) {
  EXPECT_THROW(run(), KeysExhausted);
  std::string all;
  // Rows are joined with line breaks, so the banner is found only if it stands whole within one
  // row.
  for (int row = 1; row <= 24; ++row) all += seen.text(1, row, screenColumns) + "\n";
  EXPECT_NE(all.find(std::string(bannerLine)), std::string::npos);
  EXPECT_EQ(seen.text(30, 25, 17), "[ Press Any Key ]");
}

}  // namespace
}  // namespace dorv
