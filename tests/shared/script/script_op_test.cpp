/*
 * Pins the fixed tables of the script language: the keyword list with its opcodes, the operand
 * kind of each of the 256 opcode byte values, and the lookups from keyword to entry and from
 * opcode back to keyword. The expected values are literals, so renumbering an opcode or moving a
 * listed keyword makes a test fail.
 */
#include "shared/script/script_op.h"

#include <gtest/gtest.h>

namespace dorv {
namespace {

TEST(ScriptOpTest, KeywordTableHoldsEveryKeywordWithItsOpcodeInOrder) {
  // Order counts: "rem" has opcode 0 but stands seventh, between 6 and 7, so an opcode is not an
  // index into the table.
  const std::array<std::pair<std::string_view, int>, 21> expected{{
      {"waitformyname", 1}, {"waitforstring", 2}, {"sendmyname", 3}, {"sendstring", 4},
      {"skipbytes", 5}, {"delay", 6}, {"rem", 0}, {"sendmypassword", 7},
      {"waitforsilence", 8}, {"caseoff", 9}, {"caseon", 10}, {"sendchar#", 11},
      {"autotransferon", 12}, {"autotransferoff", 13}, {"protocol", 14}, {"upload", 15},
      {"download", 16}, {"hitenter", 17}, {"asciiupload", 18}, {"loopuntil", 19},
      {"endloop", 20}}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(scriptKeywords[i].keyword, expected[i].first);
    EXPECT_EQ(static_cast<int>(scriptKeywords[i].op), expected[i].second) << expected[i].first;
  }
}

TEST(ScriptOpTest, OperandKindsOfEveryOpcodeByte) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int opcode = 0; opcode < 256; ++opcode) {
    OperandKind expected = OperandKind::none;
    switch (opcode) {
      case 2: case 4: case 14: case 15: case 16: case 18: case 19: expected = OperandKind::string; break;
      case 5: case 6: case 11: expected = OperandKind::number; break;
      case 20: expected = OperandKind::loopPosition; break;
      default: break;
    }
    EXPECT_EQ(operandKindOf(static_cast<uint8_t>(opcode)), expected) << opcode;
  }
}

TEST(ScriptOpTest, FindsOnlyExactLowerCaseKeywords) {
  ASSERT_NE(findScriptKeyword("sendchar#"), nullptr);
  EXPECT_EQ(findScriptKeyword("sendchar#")->op, ScriptOp::sendChar);
  EXPECT_EQ(findScriptKeyword("SendString"), nullptr);
  EXPECT_EQ(findScriptKeyword("sendchar"), nullptr);
  EXPECT_EQ(findScriptKeyword(""), nullptr);
  EXPECT_EQ(keywordOf(19), "loopuntil");
  // An opcode without a keyword gives an empty string, while an unknown keyword gives a null
  // pointer.
  EXPECT_EQ(keywordOf(21), "");
  EXPECT_EQ(keywordOf(255), "");
}

}  // namespace
}  // namespace dorv
