/*
 * Drives the setting screens with scripted keys and checks both the stored settings and the drawn
 * picture. A test queues its keys first and then calls a screen, which reads them until it
 * returns, so the order is press, run, check. Where the script lacks the key that closes the
 * screen, KeysExhausted ends the run in mid-screen, and the picture in `seen` can then be compared
 * with the window still open. Settings go in and come out through `state`; colours are compared
 * with the palette held by `windows`. The colour-step cases need no screen and work on a bare
 * Palette.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/color_items.h"
#include "shared/widgets/line_settings_editor.h"
#include "config_fixture.h"
#include "shared/widgets/fit_text.h"

namespace dorv {
namespace {

using namespace keys;
using Screen_ = void (*)(SettingScreens&);

// ---- The form screens: one table of screen, field, what is typed, what is stored.

struct FormCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  Screen_ screen;
  int downs;                   // Down presses that reach the field
  std::vector<KeyWord> typed;  // the keys typed into it, Enter included
  // Reads the setting back as text, so that numeric and string settings fit the same table.
  std::function<std::string(const ConfigRecord&)> stored;
  std::string expected;
  // GoogleTest finds this by argument lookup and prints the row's name when a case fails; without
  // it the object would be dumped as bytes.
  friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<KeyWord> text(std::string_view s) {
  std::vector<KeyWord> out;
  // The cast matters from 0x80 up: where char is signed, '\x80' would otherwise widen to a
  // negative number instead of key 128.
  for (char c : s) out.push_back(static_cast<uint8_t>(c));
  out.push_back(enter);
  return out;
}
// End comes first because a character typed straight away replaces the old value, while here the
// old text has to be removed by hand. The twelve backspaces cover the longest of the names these
// cases fall back to, "Dorvane.Cap" with 11 characters; a longer starting value would need more of
// them.
std::vector<KeyWord> cleared() { return {end, backspace, backspace, backspace, backspace, backspace, backspace,
                                         backspace, backspace, backspace, backspace, backspace, backspace, enter}; }

// Lets a row use a short generic lambda: the wrapper fixes its argument to a const ConfigRecord,
// and the value comes back as a string of its own, not a reference into the record.
template <typename Field>
std::function<std::string(const ConfigRecord&)> field(Field f) {
  return [f](const ConfigRecord& r) { return f(r); };
}

// The number of Down presses is the field's place on its screen, not its array index: on the modem
// screen three strings come first, so 7 presses reach connectStrings[4]. The limit rows type more
// than fits and expect the front part: 70 characters become 60, 30 become 25, 90 become 80, and
// "BOARDS123" is cut to 8. Number fields drop letters ("4x5y" gives 45), stop at 32767 and read
// empty as 0. Emptied file names go back to their defaults.
const std::vector<FormCase> formCases = {
    {"initString", runModemStrings, 0, text("AT&F1^M"), field([](auto& r) { return r.modemInitString; }), "AT&F1^M"},
    {"hangUp", runModemStrings, 1, text("~+++ATH"), field([](auto& r) { return r.modemHangUpString; }), "~+++ATH"},
    {"answer", runModemStrings, 2, text("ATA"), field([](auto& r) { return r.modemAnswerString; }), "ATA"},
    {"connect300", runModemStrings, 3, text("CONNECT"), field([](auto& r) { return r.connectStrings[0]; }), "CONNECT"},
    {"connect9600", runModemStrings, 7, text("CONNECT 9600/ARQ"), field([](auto& r) { return r.connectStrings[4]; }),
     "CONNECT 9600/ARQ"},
    {"initLimit", runModemStrings, 0, text(std::string(70, 'x')), field([](auto& r) { return r.modemInitString; }),
     std::string(60, 'x')},
    {"connectLimit", runModemStrings, 4, text(std::string(30, 'c')), field([](auto& r) { return r.connectStrings[1]; }),
     std::string(25, 'c')},
    {"noConnectA", runMoreStrings, 0, text("BUSY!"), field([](auto& r) { return r.noConnectStrings[0]; }), "BUSY!"},
    {"noConnectF", runMoreStrings, 5, text("NO ANSWER"), field([](auto& r) { return r.noConnectStrings[5]; }),
     "NO ANSWER"},
    {"dialPrefix", runDialingCommands, 0, text("ATDT"), field([](auto& r) { return r.dialPrefix; }), "ATDT"},
    {"dialSuffix", runDialingCommands, 1, text("~^M"), field([](auto& r) { return r.dialSuffix; }), "~^M"},
    {"dialCancel", runDialingCommands, 2, text("ATH^M"), field([](auto& r) { return r.dialCancelString; }), "ATH^M"},
    {"dialTime", runDialingCommands, 3, text("120"), field([](auto& r) { return std::to_string(r.dialTime); }), "120"},
    {"dialTimeLetters", runDialingCommands, 3, text("4x5y"), field([](auto& r) { return std::to_string(r.dialTime); }),
     "45"},
    {"dialTimeEmpty", runDialingCommands, 3, cleared(), field([](auto& r) { return std::to_string(r.dialTime); }), "0"},
    {"dialTimeTooLarge", runDialingCommands, 3, text("99999"),
     field([](auto& r) { return std::to_string(r.dialTime); }), "32767"},
    {"redialPause", runDialingCommands, 4, text("7"), field([](auto& r) { return std::to_string(r.redialPause); }),
     "7"},
    {"chatA", runChatStrings, 0, text("Break in"), field([](auto& r) { return r.chatStrings[0]; }), "Break in"},
    {"chatD", runChatStrings, 3, text(std::string(90, 'd')), field([](auto& r) { return r.chatStrings[3]; }),
     std::string(80, 'd')},
    {"bbsDataPath", runFilesScreen, 0, text("/srv/bbs"), field([](auto& r) { return r.bbsDataPath; }), "/srv/bbs"},
    {"imageFile", runFilesScreen, 1, text("shot.img"), field([](auto& r) { return r.imageFileName; }), "shot.img"},
    {"phoneDirPath", runFilesScreen, 2, text("phones"), field([](auto& r) { return r.phoneDirPath; }), "phones"},
    {"defaultPhoneFile", runFilesScreen, 3, text("BOARDS123"), field([](auto& r) { return r.defaultPhoneFile; }),
     "BOARDS12"},
    {"defaultPhoneFileEmpty", runFilesScreen, 3, cleared(), field([](auto& r) { return r.defaultPhoneFile; }),
     "DorvTerm"},
    {"captureFile", runFilesScreen, 4, text("cap.txt"), field([](auto& r) { return r.captureFileName; }), "cap.txt"},
    {"captureFileEmpty", runFilesScreen, 4, cleared(), field([](auto& r) { return r.captureFileName; }),
     "Dorvane.Cap"},
    {"logFile", runFilesScreen, 5, text("/tmp/x.log"), field([](auto& r) { return r.logFileName; }), "/tmp/x.log"},
    {"logFileEmpty", runFilesScreen, 5, cleared(), field([](auto& r) { return r.logFileName; }), "Dorvane.Log"},
    {"scriptPath", runFilesScreen, 6, text("scripts"), field([](auto& r) { return r.scriptPath; }), "scripts"},
    {"userName", runDetailsScreen, 0, text("Ada Lovelace"), field([](auto& r) { return r.userName; }),
     "Ada Lovelace"},
    {"userAddress", runDetailsScreen, 1, text("1 Road"), field([](auto& r) { return r.userAddress; }), "1 Road"},
    {"userCityState", runDetailsScreen, 2, text("Paris - FR"), field([](auto& r) { return r.userCityState; }),
     "Paris - FR"},
    {"userVoicePhone", runDetailsScreen, 3, text(std::string(60, '5')), field([](auto& r) { return r.userVoicePhone; }),
     std::string(50, '5')},
    {"highCharacters", runDetailsScreen, 0, text("\x80\xE1\xFF"), field([](auto& r) { return r.userName; }),
     "\x80\xE1\xFF"},
};

// The leading `::` selects GoogleTest's namespace; plain `testing` is looked up from inside dorv
// first, so the two spellings are not interchangeable here.
class FormScreenTest : public ::testing::TestWithParam<FormCase>, public testing::ConfigFixture {};

TEST_P(FormScreenTest, TypedTextIsStoredAndEscLeavesTheForm) {
  const FormCase& c = GetParam();
  for (int k = 0; k < c.downs; ++k) press({down});
  for (KeyWord k : c.typed) press({k});
  // Enter has already ended the edit, so this Esc closes the form without putting an old value
  // back.
  press({esc});
  c.screen(screens);
  EXPECT_EQ(c.stored(state), c.expected);
  EXPECT_EQ(windows.saveDepth(), 0) << "the window is closed";
  // Keys left over would mean that the form closed early and the stored value was reached by
  // another route than the one in the table.
  EXPECT_TRUE(script.empty());
}

// GoogleTest would number the cases by default; this names them after their rows, for example
// Fields/FormScreenTest.TypedTextIsStoredAndEscLeavesTheForm/dialTime.
INSTANTIATE_TEST_SUITE_P(Fields, FormScreenTest, ::testing::ValuesIn(formCases),
                         [](const auto& p) { return std::string(p.param.name); });


struct FormEscTest : ::testing::Test, testing::ConfigFixture {};

// Enter stores a string and moves on to the next field, which is why no Down is needed between the
// three. A single Esc both restores the field being edited and closes the form; if it did only the
// first, the screen would ask for another key and the test would end with KeysExhausted.
TEST_F(FormEscTest, EscInTheThirdStringKeepsWhatWasEditedBefore) {
  type("INIT");
  press({enter});
  type("HANG");
  press({enter});
  type("ANSWER");
  press({esc});
  runModemStrings(screens);
  EXPECT_EQ(state.modemInitString, "INIT");
  EXPECT_EQ(state.modemHangUpString, "HANG");
  EXPECT_EQ(state.modemAnswerString, "AT S0=1^M") << "the field being edited is put back";
}

TEST_F(FormEscTest, TheStringsScreenShowsItsLabelsHelpAndNotation) {
  // Moves to the second field, so the help line checked below belongs to the hang-up string and
  // not to the first field.
  press({down});
  EXPECT_THROW(runModemStrings(screens), KeysExhausted);
  EXPECT_EQ(seen.text(5, 4, 19), "Init Modem String: ");
  // Arguments are column, row and length. The label is 19 characters long and starts at column 5,
  // so the value starts at 24.
  EXPECT_EQ(seen.text(24, 4, 5), "ATZ^M");
  // The help text has 30 characters and 26 blanks follow it. Checking the blanks shows that
  // nothing is left of a longer help line drawn before.
  EXPECT_EQ(seen.text(5, 20, 56), "Enter String To Hang Up Modem.                          ");
  EXPECT_EQ(seen.text(5, 22, 59), "  Use: ~ \xCD> Half a Second Delay  -  ^ \xCD> Control Character.");
}

TEST_F(FormEscTest, TheFilesHelpLineIsPaddedTo58) {
  // No key is queued, so the run stops at the first key the screen asks for and `seen` holds the
  // opening picture.
  EXPECT_THROW(runFilesScreen(screens), KeysExhausted);
  // Window from column 1, row 3.
  EXPECT_EQ(seen.text(3, 20, 59), "Enter Full Path In Which All BBSs Data Files Are." + std::string(10, ' '));
  EXPECT_EQ(seen.text(3, 11, 24), "Default Phone File  ... ");
  // The 24 characters of the label from column 3 put the value at column 27; the ninth cell read
  // here is the blank after the eight letters.
  EXPECT_EQ(seen.text(27, 11, 9), "DorvTerm ");
}

// ---- Line settings

struct LineScreenTest : ::testing::Test, testing::ConfigFixture {};

TEST_F(LineScreenTest, ArrowsMoveTheMarkerAndChangeTheValues) {
  // By line: port 1 to 3, speed 1200 to 300, data bits 8 round to 7, stop bits passed over, parity
  // one step on from None. Four of the five Ups return to the first line and the fifth goes past
  // it, which must not change a value.
  press({right, right, down, left, down, right, down, down, right, up, up, up, up, up, esc});
  runLineSettings(screens);
  EXPECT_EQ(state.comPort, 3);
  EXPECT_EQ(state.baudRate, 300);
  EXPECT_EQ(state.dataBits, 7);
  EXPECT_EQ(state.parity, 1);
  EXPECT_EQ(state.stopBits, 1);
  EXPECT_EQ(windows.saveDepth(), 0);
}

TEST_F(LineScreenTest, TheCurrentValuesAreInTheHotLetterColour) {
  press({down});
  EXPECT_THROW(runLineSettings(screens), KeysExhausted);
  // Window from column 11, row 4: inside positions are offset by 10 and 3.
  EXPECT_EQ(seen.text(13, 5, 35), " Communication Port.........1 2 3 4");
  // The label and dots take 28 characters from column 13, so port 1 stands at column 41, which is
  // 10 + 31. The next choice, two columns on, must be in the normal colour.
  EXPECT_EQ(seen.attrAt(10 + 31, 3 + 2), windows.palette().capital()) << "port 1";
  EXPECT_EQ(seen.attrAt(10 + 33, 3 + 2), windows.palette().normal());
  // The speeds share one line: "300" and a blank fill inside columns 31 to 34, so 1200 begins at
  // 35.
  EXPECT_EQ(seen.attrAt(10 + 35, 3 + 4), windows.palette().capital()) << "1200";
  EXPECT_EQ(seen.attrAt(10 + 33, 3 + 6), windows.palette().capital()) << "8 data bits";
  EXPECT_EQ(seen.attrAt(10 + 31, 3 + 10), windows.palette().capital()) << "None";
  EXPECT_EQ(seen.charAt(10 + 2, 3 + 4), 175) << "the marker on the second line";
  // Down has to blank the marker on the line it leaves as well as draw it on the new one.
  EXPECT_EQ(seen.charAt(10 + 2, 3 + 2), ' ');
}

// ---- Translation

struct TranslationCase {
  // The flags before the screen runs. The letter rows start from flags that differ from the wanted
  // ones, so a choice that sets one flag but forgets to clear the other is caught.
  bool in, out;
  std::vector<KeyWord> keys;
  bool wantIn, wantOut;
};
class TranslationTest : public ::testing::TestWithParam<TranslationCase>, public testing::ConfigFixture {};

TEST_P(TranslationTest, TheChoiceSetsBothFlags) {
  state.translateIncoming = GetParam().in;
  state.translateOutgoing = GetParam().out;
  // No Esc follows the letters: a letter has to choose and close at once, or the run would end
  // with KeysExhausted.
  for (KeyWord k : GetParam().keys) press({k});
  runTranslationUsage(screens);
  EXPECT_EQ(state.translateIncoming, GetParam().wantIn);
  EXPECT_EQ(state.translateOutgoing, GetParam().wantOut);
}

// Enter alone keeps {false, true}, which shows that the cursor opens on the choice matching the
// current flags. Right from the choice for both lands on the one for neither.
INSTANTIATE_TEST_SUITE_P(Choices, TranslationTest,
                         ::testing::Values(TranslationCase{false, false, {'B'}, true, true},
                                           TranslationCase{false, false, {'I'}, true, false},
                                           TranslationCase{true, true, {'O'}, false, true},
                                           TranslationCase{true, true, {'N'}, false, false},
                                           TranslationCase{true, false, {esc}, true, false},
                                           TranslationCase{false, true, {enter}, false, true},
                                           TranslationCase{true, true, {right, enter}, false, false}));

// ---- Protocols

struct ProtocolsTest : ::testing::Test, testing::ConfigFixture {};

TEST_F(ProtocolsTest, ADigitEditsAllFiveFieldsOfItsEntry) {
  // The first three keys must be ignored; '7' then opens the entry at index 6, since the digits
  // count from 1.
  press({'9', 'x', alt(0x10), '7'});
  type("Kermit");
  press({enter});
  type("/usr/bin/kermit");
  press({enter});
  type("-s");
  // Unlike on the form screens, Esc here gives up just the field being edited: "-s" is dropped,
  // the third field stays empty, and "-r" goes into the fourth.
  press({esc});
  type("-r");
  press({enter});
  type("^XK");
  // Enter ends the fifth field and with it the entry, so this Esc reaches the list and closes the
  // screen.
  press({enter, esc});
  runProtocolsScreen(screens);
  EXPECT_EQ(state.protocols[6], (ProtocolEntry{"Kermit", "/usr/bin/kermit", "", "-r", "^XK"}));
  EXPECT_EQ(state.protocols[7], ProtocolEntry{}) << "9 and letters do nothing";
  EXPECT_EQ(state.protocols[0], ConfigRecord::defaults().protocols[0]);
}

TEST_F(ProtocolsTest, ALongNameIsShownWithTheOverflowMark) {
  press({'2'});
  // Seventeen letters are typed, fifteen are stored (A to O), and the list has room for twelve
  // plus the mark, which fills 13 cells.
  type("ABCDEFGHIJKLMNOPQ");
  // The first Enter ends the name and the other four pass through the remaining fields, which
  // brings the screen back to its list.
  press({enter, enter, enter, enter, enter});
  EXPECT_THROW(runProtocolsScreen(screens), KeysExhausted);
  EXPECT_EQ(state.protocols[1].name, "ABCDEFGHIJKLMNO");
  // The window from column 1, row 1: positions inside it are screen positions.
  EXPECT_EQ(seen.text(5, 9, 13), "ABCDEFGHIJKL\xAF");
  EXPECT_EQ(seen.text(2, 9, 2), "2.");
  EXPECT_EQ(seen.attrAt(2, 9), windows.palette().capital());
  EXPECT_EQ(seen.text(2, 23, 18), "<1>...<8> - Choose");
  EXPECT_EQ(seen.text(5, 5, 15), std::string(13, '\xC4') + "  ");
}

// ---- Hot keys

struct HotKeysTest : ::testing::Test, testing::ConfigFixture {};

TEST_F(HotKeysTest, ALetterAndACommandAssignAHotKey) {
  // Enter on a line waits for the letter, which is stored in upper case, and then the command is
  // typed. The second slot is filled first, and Up then goes back to the first.
  press({down, enter, 'e'});
  type("/usr/bin/editor");
  press({enter, up, enter, 'e'});
  type("top");
  press({enter, esc});
  runHotKeysScreen(screens);
  EXPECT_EQ(state.hotKeyLetters[1], 'E');
  EXPECT_EQ(state.hotKeyCommands[1], "/usr/bin/editor");
  EXPECT_EQ(state.hotKeyLetters[0], 'E') << "the same letter twice is accepted";
  EXPECT_EQ(state.hotKeyCommands[0], "top");
}

TEST_F(HotKeysTest, DelAndBackspaceUnassign) {
  state.hotKeyLetters = {'A', 'B'};
  state.hotKeyCommands = {"one", "two"};
  // '1' is not a letter, so the wait goes on and Del still answers it. Del and Backspace do the
  // same job, one tried on each slot.
  press({enter, '1', del, down, enter, backspace});
  EXPECT_THROW(runHotKeysScreen(screens), KeysExhausted);
  // Letter 0 marks a slot without a hot key; the command has to be emptied along with it.
  EXPECT_EQ(state.hotKeyLetters, (std::array<uint8_t, 2>{0, 0}));
  EXPECT_EQ(state.hotKeyCommands[0], "");
  EXPECT_EQ(state.hotKeyCommands[1], "");
  EXPECT_EQ(seen.text(19, 8, 1), " ") << "the letter is blanked";
}

TEST_F(HotKeysTest, EscWhileWaitingForTheLetterLeavesBothAsTheyWere) {
  state.hotKeyLetters = {'A', 'B'};
  state.hotKeyCommands = {"one", "two"};
  press({enter, esc});
  runHotKeysScreen(screens);
  EXPECT_EQ(state.hotKeyLetters, (std::array<uint8_t, 2>{'A', 'B'}));
  EXPECT_EQ(state.hotKeyCommands[0], "one");
  EXPECT_TRUE(script.empty()) << "Esc closed the whole screen";
  EXPECT_EQ(windows.saveDepth(), 0);
}

// ---- Colours

struct ColorStepCase {
  // Counts from 1 as on the screen, hence the `- 1` wherever colorItems is indexed.
  int item;
  int from;
  bool up;
  int to;
};
class ColorStepTest : public ::testing::TestWithParam<ColorStepCase> {};

TEST_P(ColorStepTest, WrapsInItsRange) {
  Palette p;
  // `color` is a pointer to a Palette member. Indexing and the dot bind tighter than `.*`, so the
  // table entry is looked up first and then applied to `p`.
  p.*colorItems[GetParam().item - 1].color = static_cast<uint8_t>(GetParam().from);
  stepColorItem(p, GetParam().item, GetParam().up);
  EXPECT_EQ(p.*colorItems[GetParam().item - 1].color, GetParam().to);
}

// The ranges differ by item: item 2 goes from 7 to 0, while item 1 runs from 0 to 31 and wraps at
// both ends. Item 12 passes from 15 to 16 without wrapping. In the last row 40 lies outside the
// item's range, and a step down gives 7, not 39.
INSTANTIATE_TEST_SUITE_P(Items, ColorStepTest,
                         ::testing::Values(ColorStepCase{2, 7, true, 0}, ColorStepCase{1, 0, false, 31},
                                           ColorStepCase{1, 31, true, 0}, ColorStepCase{4, 0, false, 7},
                                           ColorStepCase{12, 15, true, 16}, ColorStepCase{11, 3, false, 2},
                                           ColorStepCase{9, 40, false, 7}));

struct ColorsTest : ::testing::Test, testing::ConfigFixture {
  // Brings the palette in line with the state before the test body runs. A test that changes the
  // state afterwards has to apply it again, as the one that starts without a shadow does.
  void SetUp() override { windows.ApplyPalette(state); }
};

TEST_F(ColorsTest, RightAndLeftChangeTheStateAndThePalette) {
  press({down, right, 'a', left, esc});
  runColorsScreen(screens);
  EXPECT_EQ(state.windowBackground, 1);
  EXPECT_EQ(state.selectColor, 31);
  EXPECT_EQ(windows.palette().windowBackground, 1);
  EXPECT_EQ(windows.palette().selectColor, 31);
  EXPECT_EQ(windows.saveDepth(), 0);
}

TEST_F(ColorsTest, TheListStaysInTheEntryColoursWhileTheSampleShowsTheNewOnes) {
  press({'1', right});
  EXPECT_THROW(runColorsScreen(screens), KeysExhausted);
  // The list is compared with a default Palette, so this test depends on the fixture's starting
  // state giving the same colours.
  const Palette entry = Palette{};
  // The list window from column 40, row 5; item 2 on inside row 4.
  EXPECT_EQ(seen.text(42, 8, 20), "2 Window Background ");
  // Column 43 is the cell after the item's number, so the attribute read is that of the text and
  // not of the hot character.
  EXPECT_EQ(seen.attrAt(43, 8), entry.normal());
  EXPECT_EQ(seen.attrAt(42, 7), entry.select()) << "item 1 is current";
  // The sample window from column 12, row 15.
  EXPECT_EQ(seen.text(14, 17, 18), "Active Color - 8  ");
  EXPECT_EQ(seen.attrAt(14, 17), makeAttr(8, 0));
  EXPECT_EQ(seen.text(14, 19, 13), "Capital color");
  EXPECT_EQ(seen.text(14, 21, 12), "Select color");
}

TEST_F(ColorsTest, TurningTheShadowOffRemovesItAtOnce) {
  // Taken before a window is drawn, so it is the background the cell must show again once the
  // shadow is gone.
  const uint8_t under = screen.charAt(36, 20);
  press({'7'});
  EXPECT_THROW(runColorsScreen(screens), KeysExhausted);
  EXPECT_EQ(seen.text(14, 17, 18), "Shadow - Yes      ");
  EXPECT_EQ(seen.charAt(36, 20), frame::shade) << "the sample window's shadow";
  // Runs the screen a second time on the same state. The first run only selected the item, so the
  // shadow was still on and Right turns it off.
  press({'7', right});
  EXPECT_THROW(runColorsScreen(screens), KeysExhausted);
  EXPECT_EQ(seen.text(14, 17, 18), "Shadow - No       ");
  EXPECT_EQ(seen.charAt(36, 20), under);
  EXPECT_FALSE(state.shadowOn);
}

TEST_F(ColorsTest, TurningTheShadowOnShowsItAtTheNextRedraw) {
  const uint8_t under = screen.charAt(36, 20);
  state.shadowOn = false;
  // SetUp applied the palette while the shadow was on; without this second call the windows would
  // still draw it.
  windows.ApplyPalette(state);
  press({'7'});
  EXPECT_THROW(runColorsScreen(screens), KeysExhausted);
  EXPECT_EQ(seen.charAt(36, 20), under);
  press({'7', left});
  EXPECT_THROW(runColorsScreen(screens), KeysExhausted);
  EXPECT_EQ(seen.charAt(36, 20), frame::shade);
  EXPECT_TRUE(state.shadowOn);
}

TEST_F(ColorsTest, QAndEnterOnQuitLeave) {
  press({'q'});
  runColorsScreen(screens);
  // Each run starts on the first item again, so one Up wraps to Quit at the end of the list.
  press({up, enter});
  runColorsScreen(screens);
  EXPECT_TRUE(script.empty());
  EXPECT_EQ(windows.saveDepth(), 0);
}

// ---- Utilities

struct UtilitiesTest : ::testing::Test, testing::ConfigFixture {};

TEST_F(UtilitiesTest, EveryItemChangesItsSetting) {
  // Items 1 to 10 in turn, each changed once, Enter counting as Down.
  press({right, down, left, enter, right, down, right, down, right, down, right, down, left, down, left, down,
         right, down, right, esc});
  runUtilitiesScreen(screens);
  EXPECT_TRUE(state.checkSnow);
  EXPECT_TRUE(state.suppressColor);
  EXPECT_FALSE(state.soundsOn);
  EXPECT_TRUE(state.captureOn);
  EXPECT_FALSE(state.autoDownloads);
  EXPECT_FALSE(state.logOn);
  EXPECT_EQ(state.defaultTagSize, 11);
  EXPECT_EQ(state.printerCapture, 1) << "Left steps forward too";
  EXPECT_EQ(state.swapScheme, 1);
  EXPECT_TRUE(state.desqViewAware);
}

TEST_F(UtilitiesTest, TagSizeWrapsAndTheChoicesWrap) {
  // Six Downs reach item 7, where two Rights take the tag size from 12 to 1 and then 2. On item 8
  // three Rights run 0, 1, 2, 0. The last Down leaves item 9 ready for the Lefts that follow.
  press({down, down, down, down, down, down, right, right, down, right, right, right, down});
  for (int k = 0; k < 5; ++k) press({left});
  press({esc});
  runUtilitiesScreen(screens);
  EXPECT_EQ(state.defaultTagSize, 2) << "12 wraps to 1";
  EXPECT_EQ(state.printerCapture, 0) << "No, LPT1, LPT2, No";
  EXPECT_EQ(state.swapScheme, 0) << "five steps come round";
}

TEST_F(UtilitiesTest, TagSizeBelowOneWrapsToTwelveAndUpWrapsToTheLastItem) {
  state.defaultTagSize = 1;
  // The first Up wraps from item 1 to item 10, and three more reach the tag size at item 7.
  press({up, up, up, up, left, esc});
  runUtilitiesScreen(screens);
  EXPECT_EQ(state.defaultTagSize, 12);
}

TEST_F(UtilitiesTest, ValuesAreShownAtColumn24) {
  state.printerCapture = 2;
  press({down, down, down, down, down, down, down});
  EXPECT_THROW(runUtilitiesScreen(screens), KeysExhausted);
  // Window from column 35, row 1: inside rows are screen rows.
  EXPECT_EQ(seen.text(37, 3, 24), "Check Snow On CGA  : No ");
  // Item n is drawn on row 2n + 1, so the eighth is on 17. The label takes 21 characters from
  // column 37, which puts the value at 58, inside column 24.
  EXPECT_EQ(seen.text(58, 17, 13), "Yes - To LPT2");
  EXPECT_EQ(seen.attrAt(58, 17), windows.palette().select()) << "the current item";
  EXPECT_EQ(seen.attrAt(58, 3), windows.palette().normal());
  EXPECT_EQ(seen.text(58, 19, 11), "No Swap    ");
  EXPECT_EQ(seen.text(37, 23, 20), "Use <ARROWS> & <ESC>");
}

}  // namespace
}  // namespace dorv
