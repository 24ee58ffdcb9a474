/*
 * Tests the form of several fields and the Yes/No prompt by feeding them scripted keys. The form
 * edits an array of fields in place, moves between them with Enter, Up and Down, and ends on Esc,
 * which restores just the field being edited; the prompt returns a bool. Both draw on the
 * simulated screen, where characters and colours are read back. To look at an unfinished form or
 * prompt, a test lets the keys run out and expects KeysExhausted.
 */
#include <gtest/gtest.h>

#include <array>

#include "shared/widgets/input_widgets.h"
#include "window_fixture.h"

namespace dorv {
namespace {

struct FormTest : ::testing::Test, testing::WindowFixture {
  InputWidgets cfg{windows, EditorStyle::config};
  std::array<FormField, 3> fields{FormField{"first", 20}, FormField{"second", 20}, FormField{"third", 20}};

  // With these numbers the fields stand in column 10 on rows 5, 7 and 9, ten columns wide, and the
  // help line starts at column 2, row 20.
  void run() { cfg.EditForm(3, 2, 20, 10, 5, 2, 10, fields); }
};

TEST_F(FormTest, EscKeepsTheOtherFieldsAndRestoresTheCurrentOne) {
  using namespace keys;
  keys({end, '1', enter, end, '2', '2', esc});
  run();
  EXPECT_EQ(fields[0].text, "first1");
  EXPECT_EQ(fields[1].text, "second") << "as it was when the cursor entered it";
  EXPECT_EQ(fields[2].text, "third");
  EXPECT_TRUE(cfg.editEscaped());
  EXPECT_EQ(text(10, 7, 11), "second     ") << "redrawn after the edit";
  EXPECT_EQ(screen.attrAt(10, 7), windows.palette().normal());
}

TEST_F(FormTest, UpWrapsToTheLastAndEnterOnTheLastWrapsToTheFirst) {
  using namespace keys;
  // Z is the first key in the third field and so replaces "third"; A does the same to "first"
  // until Esc undoes it.
  keys({up, 'Z', enter, 'A', esc});
  run();
  EXPECT_EQ(fields[2].text, "Z") << "Up from field 1 goes to the last field";
  EXPECT_EQ(fields[0].text, "first") << "Enter on the last field went to the first; Esc restored it";
}

TEST_F(FormTest, FieldsAreDrawnWithTheHelpLineOfTheCurrentOne) {
  cfg.formHelp[0] = "Help for one";
  cfg.formHelp[1] = "Help for two";
  fields[2].text = "a text longer than the field";
  // Without an Esc the form is still open when the keys run out, so the second field keeps its
  // editing colour.
  keys({keys::down});
  EXPECT_THROW(run(), KeysExhausted);
  EXPECT_EQ(text(10, 5, 6), "first ");
  EXPECT_EQ(text(10, 9, 11), "a text lon ") << "the first width characters before the form starts";
  EXPECT_EQ(text(2, 20, 12), "Help for two");
  EXPECT_EQ(screen.attrAt(10, 7), windows.palette().select()) << "the field being edited";
  EXPECT_EQ(screen.attrAt(10, 5), windows.palette().normal());
}

struct ChoiceCase {
  const char* name;
  bool initial;
  std::vector<KeyWord> keys;
  bool answer;
  friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class AskYesNoTest : public ::testing::TestWithParam<ChoiceCase>, public testing::WindowFixture {};

TEST_P(AskYesNoTest, Answers) {
  const auto& c = GetParam();
  InputWidgets widgets(windows, EditorStyle::terminal);
  for (KeyWord k : c.keys) script.push(k);
  EXPECT_EQ(widgets.AskYesNo(c.initial), c.answer);
  // An empty script shows that the prompt returned on the last key and not before; a letter
  // answers without Enter.
  EXPECT_TRUE(script.empty());
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(console.textAttr(), windows.palette().normal());
}

using namespace keys;
// An arrow moves the highlight and Enter confirms it: three arrows from Yes go to No, back to Yes
// and end on No.
INSTANTIATE_TEST_SUITE_P(
    Keys, AskYesNoTest,
    ::testing::Values(ChoiceCase{"EscAnswersNo", true, {esc}, false},
                      ChoiceCase{"EnterAnswersTheHighlightedYes", true, {enter}, true},
                      ChoiceCase{"EnterAnswersTheHighlightedNo", false, {enter}, false},
                      ChoiceCase{"ArrowsFlip", false, {left, enter}, true},
                      ChoiceCase{"ArrowsFlipBack", true, {right, left, right, enter}, false},
                      ChoiceCase{"LetterYes", false, {'y'}, true},
                      ChoiceCase{"LetterNo", true, {'N'}, false},
                      ChoiceCase{"OtherKeysAreIgnored", false, {'x', up, ' ', 'Y'}, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(AskYesNo, DrawsTheHighlightAtTheCursor) {
  testing::WindowFixture f;
  InputWidgets widgets(f.windows, EditorStyle::terminal);
  f.console.gotoXY(10, 4);
  f.keys({keys::right});
  EXPECT_THROW(widgets.AskYesNo(true), KeysExhausted);
  EXPECT_EQ(f.text(10, 4, 6), "Yes No");
  EXPECT_EQ(f.screen.attrAt(10, 4), f.windows.palette().normal());
  // Yes covers columns 10 to 12 and No covers 14 and 15; the blank in 13 keeps the normal colour
  // even with the highlight beside it.
  EXPECT_EQ(f.screen.attrAt(13, 4), f.windows.palette().normal());
  EXPECT_EQ(f.screen.attrAt(14, 4), f.windows.palette().select());
  EXPECT_EQ(f.screen.attrAt(15, 4), f.windows.palette().select());
  EXPECT_FALSE(f.screen.cursorVisible());
}

}  // namespace
}  // namespace dorv
