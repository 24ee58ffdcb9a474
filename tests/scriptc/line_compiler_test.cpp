/*
 * Tests the script compiler's line stage from its parts upward: reading a number, splitting a
 * line, finding a keyword, then compiling whole lines. The helper tests are tables or single calls
 * with no shared state. The last test depends on call order, because one LineCompiler carries its
 * line count and open loop from line to line while the test's vector collects the bytes.
 */
#include "scriptc/line_compiler.h"

#include <gtest/gtest.h>

namespace dorv::scriptc {
namespace {

TEST(ParseScriptNumberTest, AcceptedAndRejectedNumbers) {
  struct Case {
    const char* text;
    std::optional<uint16_t> value;
  };
  // Values are taken modulo 65536 and must then lie in 1 to 32767: 65537 leaves 1 and so does
  // -65535, while 65536 leaves 0 and is refused. The long run of nines leaves 65535, also out of
  // range.
  const Case cases[] = {
      {"18", 18},        {"+18", 18},       {"$12", 18},        {"$7fff", 32767},
      {"32767", 32767},  {"0018", 18},      {"65537", 1},       {"-65535", 1},
      {"$10001", 1},     {"99999999999999999999999999999999999999", std::nullopt},
      {"0", std::nullopt},       {"-5", std::nullopt},      {"32768", std::nullopt},
      {"$8000", std::nullopt},   {"65536", std::nullopt},   {"-0", std::nullopt},
      {"", std::nullopt},        {"+", std::nullopt},       {"-", std::nullopt},
      {"$", std::nullopt},       {"18 ", std::nullopt},     {" 18", std::nullopt},
      {"1a", std::nullopt},      {"$1g", std::nullopt},     {"+$1", std::nullopt},
      {"$-1", std::nullopt},     {"--1", std::nullopt},     {"1.5", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseScriptNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(SplitSourceLineTest, KeywordAndArgument) {
  struct Case {
    const char* line;
    const char* text;
    const char* keyword;
    const char* argument;
  };
  // A space separates the parts but a tab does not, so a tab stays inside the keyword. Leading
  // spaces are dropped; trailing ones survive in text and argument.
  const Case cases[] = {
      {"", "", "", ""},
      {"     ", "", "", ""},
      {"hitenter", "hitenter", "hitenter", ""},
      {"  SendString   Hello  ", "SendString   Hello  ", "SendString", "Hello  "},
      {"\tdelay 1", "\tdelay 1", "\tdelay", "1"},
      {"delay\t1", "delay\t1", "delay\t1", ""},
      {"a  ", "a  ", "a", ""},
  };
  for (const Case& c : cases) {
    SourceLine parts = splitSourceLine(c.line);
    EXPECT_EQ(parts.text, c.text) << '"' << c.line << '"';
    EXPECT_EQ(parts.keyword, c.keyword) << '"' << c.line << '"';
    EXPECT_EQ(parts.argument, c.argument) << '"' << c.line << '"';
  }
}

TEST(LookUpKeywordTest, FoldsOnlyAsciiLetters) {
  ASSERT_NE(lookUpKeyword("SendChar#"), nullptr);
  EXPECT_EQ(lookUpKeyword("SendChar#")->op, ScriptOp::sendChar);
  EXPECT_EQ(lookUpKeyword("")->op, ScriptOp::rem);
  EXPECT_EQ(lookUpKeyword("REM")->op, ScriptOp::rem);
  // 0xC5 is 'E' (0x45) with the top bit set, so case folding that loses that bit would wrongly
  // find "delay".
  EXPECT_EQ(lookUpKeyword("d\xC5lay"), nullptr);
  EXPECT_EQ(lookUpKeyword("delay!"), nullptr);
}

TEST(LineCompilerTest, ErrorLineAppendsNothingAndCountsTheLine) {
  LineCompiler compiler;
  std::vector<uint8_t> out;
  EXPECT_EQ(compiler.compileLine("hitenter", out), LineError::none);
  EXPECT_EQ(compiler.compileLine("endloop", out), LineError::noOpenLoop);
  EXPECT_EQ(compiler.compileLine("loopuntil x", out), LineError::none);
  EXPECT_EQ(compiler.compileLine("loopuntil y", out), LineError::loopAlreadyOpen);
  EXPECT_EQ(compiler.compileLine("delay 0", out), LineError::badNumber);
  EXPECT_EQ(compiler.compileLine("nonsense", out), LineError::unknownKeyword);
  // The four rejected lines count too, which keeps reported line numbers in step with the source.
  EXPECT_EQ(compiler.lineNumber(), 6u);
  EXPECT_TRUE(compiler.loopOpen());
  EXPECT_EQ(out, (std::vector<uint8_t>{17, 19, 1, static_cast<uint8_t>(~'x')}));
  EXPECT_EQ(compiler.compileLine("endloop", out), LineError::none);
  // endloop adds five bytes to the four already there: its opcode at offset 4, then a four-byte
  // loop position whose low byte comes first.
  EXPECT_EQ(out.size(), 9u);
  EXPECT_EQ(out[5], 1);  // the loopuntil opcode sits at offset 1
}

}  // namespace
}  // namespace dorv::scriptc
