/*
 * Checks the byte form of a compiled script in both directions: small builders make instructions,
 * encode turns one into bytes for comparison with values written out by hand, and decodeScript and
 * readInstruction turn bytes back. An instruction is an opcode byte followed by nothing, a counted
 * string, a two-byte number or a four-byte loop target, as the opcode decides. Byte 255 ends a
 * script, and input that stops before it counts as truncated.
 */
#include "shared/script/compiled_script.h"

#include <gtest/gtest.h>

#include <sstream>

namespace dorv {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes encode(const ScriptInstruction& instruction) {
  Bytes out;
  appendInstruction(out, instruction);
  return out;
}

ScriptInstruction op(ScriptOp code) { return {static_cast<uint8_t>(code), {}, 0, 0}; }
ScriptInstruction withText(ScriptOp code, std::string text) {
  return {static_cast<uint8_t>(code), std::move(text), 0, 0};
}
ScriptInstruction withNumber(ScriptOp code, uint16_t number) {
  return {static_cast<uint8_t>(code), {}, number, 0};
}
ScriptInstruction endLoopTo(uint32_t target) {
  return {static_cast<uint8_t>(ScriptOp::endLoop), {}, 0, target};
}

TEST(CompiledScriptTest, EncodesEachOperandKind) {
  struct Case {
    ScriptInstruction instruction;
    Bytes bytes;
  };
  // String bytes are stored as 255 minus the character, so 'h' (104) becomes 151. Numbers go low
  // byte first, so 300 is 44 + 1 * 256. The explicit length 2 keeps the leading zero byte, which
  // would otherwise end the literal.
  const Case cases[] = {
      {withText(ScriptOp::sendString, "hi"), {4, 2, 151, 150}},
      {withText(ScriptOp::waitForString, ""), {2, 0}},
      {withText(ScriptOp::protocol, std::string("\x00\xFF", 2)), {14, 2, 0xFF, 0x00}},
      {withNumber(ScriptOp::skipBytes, 300), {5, 44, 1}},
      {withNumber(ScriptOp::delay, 18), {6, 18, 0}},
      {endLoopTo(0x12345678), {20, 0x78, 0x56, 0x34, 0x12}},
      {op(ScriptOp::caseOff), {9}},
      {op(ScriptOp::endOfScript), {255}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode(c.instruction), c.bytes) << int(c.instruction.opcode);
  }
}

TEST(CompiledScriptTest, StringLongerThan255IsCut) {
  Bytes out = encode(withText(ScriptOp::sendString, std::string(300, 'a')));
  ASSERT_EQ(out.size(), 2u + 255u);
  EXPECT_EQ(out[1], 255);
}

TEST(CompiledScriptTest, DecodesWhatWasEncoded) {
  std::vector<ScriptInstruction> script{
      op(ScriptOp::waitForMyName),     withText(ScriptOp::loopUntil, "ok"),
      withNumber(ScriptOp::sendChar, 321), endLoopTo(1),
      withText(ScriptOp::upload, "a b"), {200, {}, 0, 0},  // not an instruction: no operand
  };
  Bytes bytes;
  for (const auto& instruction : script) appendInstruction(bytes, instruction);
  // The end marker is consumed but not listed as an instruction, so endOffset lies one past it.
  bytes.push_back(255);
  DecodedScript decoded = decodeScript(bytes);
  EXPECT_TRUE(decoded.ended);
  EXPECT_FALSE(decoded.truncated);
  EXPECT_EQ(decoded.endOffset, bytes.size());
  EXPECT_EQ(decoded.instructions, script);
}

TEST(CompiledScriptTest, ReadFailsInsideEveryTruncatedOperand) {
  // In turn: no length byte, two of three string bytes, no number, one of two number bytes, three
  // of four target bytes.
  const Bytes cases[] = {{4}, {4, 3, 0x9E, 0x9D}, {5}, {6, 18}, {20, 1, 0, 0}};
  for (const Bytes& bytes : cases) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    ScriptInstruction instruction;
    EXPECT_FALSE(readInstruction(in, instruction)) << int(bytes[0]) << " size " << bytes.size();
    DecodedScript decoded = decodeScript(bytes);
    EXPECT_TRUE(decoded.truncated);
    EXPECT_TRUE(decoded.instructions.empty());
  }
  std::istringstream empty;
  ScriptInstruction instruction;
  EXPECT_FALSE(readInstruction(empty, instruction));
}

TEST(CompiledScriptTest, ScriptWithoutEndMarkerIsTruncated) {
  // Neither opcode takes an operand, so both decode in full; the lack of a 255 alone makes the
  // result truncated.
  DecodedScript decoded = decodeScript({17, 3});
  EXPECT_FALSE(decoded.ended);
  EXPECT_TRUE(decoded.truncated);
  EXPECT_EQ(decoded.instructions.size(), 2u);
}

}  // namespace
}  // namespace dorv
