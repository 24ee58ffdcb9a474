// The dorvscom executable on real source files: the bytes it writes and what it prints.
#include <gtest/gtest.h>

#include <filesystem>

#include "program_run.h"

namespace dorv::scriptc {
namespace {

using testing::runDorvscom;
using testing::ScratchDirectory;
using Bytes = std::vector<uint8_t>;

// Expected output is compared as a whole string, so each test that checks all of it starts from
// this text, byte for byte. The bytes C3 9F are one character in UTF-8, and the blank after them
// also ends the hex escape.
const std::string banner = "\nDorvTerm Script Compiler Ver 1.21\xC3\x9F \n\n";

// Builds the progress marks: one character and a backspace for each source line, cycling through
// four shapes. For 5 lines the shapes are backslash, dash, slash, bar and backslash again, and 0
// lines give an empty string.
std::string spinner(int lines) {
  std::string out;
  for (int i = 0; i < lines; ++i) {
    out.push_back("\\-/|"[i % 4]);
    out.push_back('\b');
  }
  return out;
}

// A string operand as stored: length byte, then each character inverted.
Bytes stored(const std::string& text) {
  // The braces make a vector holding this one byte, not a vector of that size. The length must fit
  // a byte; the longest operand in the table is 244 characters. "hi" becomes 2, 151, 150, since
  // 'h' is 104 and 255 - 104 is 151.
  Bytes out{static_cast<uint8_t>(text.size())};
  // The inversion works on an int, so the outer cast is needed to bring the result back to one
  // byte.
  for (char c : text) out.push_back(static_cast<uint8_t>(~static_cast<uint8_t>(c)));
  return out;
}

// Joins opcodes, operands and the end byte into one expected file. A part written as {4} is the
// single byte 4, because a braced list picks the vector's element-list constructor, not the one
// taking a size.
Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// One source text with its expected result. Empty code can stand for failure because even an empty
// source compiles to the single end byte 255, so no successful case has empty code.
struct CompileCase {
  // Becomes part of the GoogleTest test name, so it must be unique and hold only letters, digits
  // or underscores.
  std::string name;
  std::string source;
  Bytes code;  // expected .COD; empty when the compile must fail
  // Counted from 1. It is also the number of progress marks expected before the error, as the
  // failing line gets its mark too.
  int errorLine = 0;
  // The source line as the error message repeats it: leading blanks are dropped, while trailing
  // blanks and a leading tab stay.
  std::string errorText;
  std::string reason;  // the line after it that says what is wrong
};

// GoogleTest prints a parameter through this operator, so a failure shows the case name. It has to
// stay in the namespace of CompileCase to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const CompileCase& c) { return out << c.name; }

// Leaves the error fields at 0 and empty; the test does not read them when code is present.
CompileCase compiles(std::string name, std::string source, Bytes code) {
  return {std::move(name), std::move(source), std::move(code), 0, {}, {}};
}
// Leaves code empty, which is what makes the test take its failure branch.
CompileCase fails(std::string name, std::string source, int line, std::string text, std::string reason) {
  return {std::move(name), std::move(source), {}, line, std::move(text), std::move(reason)};
}

// Expected files are opcodes, each followed by its operand, then 255. Numbers take two bytes, low
// byte first: 300 is 44 + 1 * 256, so 44, 1. Only the low 16 bits count, so 65554 becomes 18. For
// delay those bits must then be positive as a signed value: 40000 would be negative and is
// refused, while -65535 wraps to 1 and passes. SENDCHAR# takes all sixteen bits.
std::vector<CompileCase> compileCases() {
  // The endloop operand is the offset of its loopuntil in four bytes, low byte first. Sending
  // "abcdefgh" takes 1 + 1 + 8 bytes, so the loop after it starts at 10; a first loop of 3 + 5
  // bytes puts the second at 8. Lines are cut at 255 characters: "sendstring " uses 11, which
  // leaves 244 for the text. With 243 x's, the last character kept is the blank after them.
  return {
      compiles("EmptySource", "", {255}),
      compiles("CommentsAndEmptyLinesOnly", "rem first\r\n\r\n     \r\nREM\r\nRem  x y\r\n", {255}),
      compiles("MixedCaseKeywordKeepsTrailingBlank", "SendString Hello \r\n",
               concat({{4}, stored("Hello "), {255}})),
      compiles("ExampleHi", "sendstring hi\r\n", {4, 2, 151, 150, 255}),
      compiles("DelayDecimal", "delay 18\r\n", {6, 18, 0, 255}),
      compiles("DelayHex", "delay $12\r\n", {6, 18, 0, 255}),
      compiles("DelayPlusSign", "delay +18\r\n", {6, 18, 0, 255}),
      compiles("HexDigitsInEitherCase", "delay $aB\r\n", {6, 0xAB, 0, 255}),
      compiles("SkipBytes300", "skipbytes 300\r\n", {5, 44, 1, 255}),
      compiles("OnlyLow16BitsCount", "delay 65554\r\n", {6, 18, 0, 255}),
      compiles("NegativeThatWrapsToPositive", "delay -65535\r\n", {6, 1, 0, 255}),
      compiles("LargestPositive", "skipbytes 32767\r\n", {5, 0xFF, 0x7F, 255}),
      compiles("SendCharKeepsAllSixteenBits", "SENDCHAR# 321\r\n", {11, 65, 1, 255}),
      fails("DelayZero", "delay 0\r\n", 1, "delay 0",
            "The number \"0\" is out of range: it must be from 1 to 32767"),
      fails("DelayNegative", "delay -5\r\n", 1, "delay -5",
            "The number \"-5\" is out of range: it must be from 1 to 32767"),
      fails("DelayWithTrailingBlank", "delay 18 \r\n", 1, "delay 18 ",
            "A blank follows the number \"18\": nothing may come after it"),
      fails("DelayWithoutArgument", "delay\r\n", 1, "delay",
            "delay needs a number after it"),
      fails("DelayWithBlanksOnly", "delay   \r\n", 1, "delay   ",
            "delay needs a number after it"),
      fails("DelayNegativeAs16Bits", "delay 40000\r\n", 1, "delay 40000",
            "The number \"40000\" is out of range: it must be from 1 to 32767"),
      fails("DelayHexNegativeAs16Bits", "delay $FFFF\r\n", 1, "delay $FFFF",
            "The number \"$FFFF\" is out of range: it must be from 1 to 32767"),
      fails("DollarAlone", "delay $\r\n", 1, "delay $",
            "\"$\" is not a number (decimal digits, or $ and hexadecimal digits)"),
      fails("SignAlone", "delay -\r\n", 1, "delay -",
            "\"-\" is not a number (decimal digits, or $ and hexadecimal digits)"),
      fails("HexWithoutDollar", "delay 1a\r\n", 1, "delay 1a",
            "\"1a\" is not a number (decimal digits, or $ and hexadecimal digits)"),
      fails("SignBeforeDollar", "delay -$12\r\n", 1, "delay -$12",
            "\"-$12\" is not a number (decimal digits, or $ and hexadecimal digits)"),
      compiles("LoopPositionIsOffsetOfLoopuntil",
               "sendstring abcdefgh\r\nloopuntil x\r\nhitenter\r\nendloop\r\n",
               concat({{4}, stored("abcdefgh"), {19}, stored("x"), {17}, {20, 10, 0, 0, 0}, {255}})),
      compiles("LoopsOneAfterAnother", "loopuntil a\r\nendloop\r\nloopuntil b\r\nendloop\r\n",
               concat({{19}, stored("a"), {20, 0, 0, 0, 0}, {19}, stored("b"), {20, 8, 0, 0, 0}, {255}})),
      compiles("LoopLeftOpenCompiles", "loopuntil a\r\nhitenter\r\n", concat({{19}, stored("a"), {17, 255}})),
      fails("NestedLoopuntil", "loopuntil a\r\nhitenter\r\n  loopuntil b\r\nendloop\r\n", 3, "loopuntil b",
            "loopuntil while a loop is still open: loops do not nest, close it with endloop first"),
      fails("EndloopBeforeAnyLoop", "rem\r\nendloop\r\nloopuntil a\r\n", 2, "endloop",
            "endloop without a loopuntil before it"),
      fails("EndloopAfterLoopClosed", "loopuntil a\r\nendloop\r\nendloop\r\n", 3, "endloop",
            "endloop without a loopuntil before it"),
      fails("WordNotInTable", "hitenter\r\nsend string x\r\nhitenter\r\n", 2, "send string x",
            "Unknown keyword \"send\""),
      fails("SendcharWithoutHash", "sendchar 65\r\n", 1, "sendchar 65",
            "Unknown keyword \"sendchar\""),
      compiles("LeadingBlanks", "    delay 18\r\n   sendstring   a b \r\n",
               concat({{6, 18, 0, 4}, stored("a b "), {255}})),
      fails("LeadingTab", "\tdelay 18\r\n", 1, "\tdelay 18",
            "Unknown keyword \"\tdelay\" (a tab is not a blank: indent with spaces)"),
      compiles("CaseoffWithArgument", "caseoff now please\r\n", {9, 255}),
      compiles("EveryNoneKeywordIgnoresItsArgument",
               "waitformyname x\r\nsendmyname x\r\nsendmypassword x\r\nwaitforsilence x\r\ncaseon x\r\n"
               "autotransferon x\r\nautotransferoff x\r\nhitenter x\r\n",
               {1, 3, 7, 8, 10, 12, 13, 17, 255}),
      compiles("EveryStringKeyword",
               "waitforstring a\r\nprotocol Zmodem\r\nupload f g\r\ndownload\r\nasciiupload c:\\x.txt\r\n",
               concat({{2}, stored("a"), {14}, stored("Zmodem"), {15}, stored("f g"), {16, 0}, {18},
                       stored("c:\\x.txt"), {255}})),
      compiles("LoneLineFeeds", "delay 18\nhitenter\n", {6, 18, 0, 17, 255}),
      compiles("LastLineWithoutLineEnd", "hitenter\r\nsendstring ab", concat({{17, 4}, stored("ab"), {255}})),
      compiles("CtrlZEndsTheSource", "hitenter\r\n\x1A" "garbage\r\n", {17, 255}),
      compiles("HighCharactersInArgument", "sendstring \x82t\xE9\r\n", concat({{4}, stored("\x82t\xE9"), {255}})),
      compiles("LongLineIsCutAt255", "sendstring " + std::string(300, 'x') + "\r\nhitenter\r\n",
               concat({{4}, stored(std::string(255 - 11, 'x')), {17, 255}})),
      compiles("CutLeavesTrailingBlank", "sendstring " + std::string(243, 'x') + " yyyy\r\n",
               concat({{4}, stored(std::string(243, 'x') + " "), {255}})),
  };
}

// Carries only the parameter type; each case makes its own scratch directory inside the test body.
class DorvscomCompileTest : public ::testing::TestWithParam<CompileCase> {};

// Gives the number of lines the compiler steps through in a successful compile, which is the
// number of progress marks. "hitenter\r\nsendstring ab" counts 2, and an empty source counts 0.
int countLines(const std::string& source) {
  int lines = 0;
  // Text from Ctrl-Z on is not compiled, so its lines must not count. Without a Ctrl-Z, find
  // returns npos and substr then keeps the whole source.
  std::size_t end = source.find('\x1A');
  std::string text = source.substr(0, end);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++lines;
  }
  // A last line without a line end still counts. The empty check must come first, as back() on an
  // empty string is undefined.
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

// Runs the real executable once for each case and checks exit code, complete output and the
// compiled file together. The output holds the error text as well as the progress, so their order
// is checked too.
TEST_P(DorvscomCompileTest, WritesTheExpectedBytesOrReportsTheLine) {
  const CompileCase& c = GetParam();
  ScratchDirectory dir;
  dir.write("script.SOR", c.source);
  testing::ProgramRun run = runDorvscom({"script"}, dir.path());
  EXPECT_EQ(run.exitCode, c.code.empty() ? 1 : 0);
  std::string head = banner + "Compiling script...\n";
  if (!c.code.empty()) {
    EXPECT_EQ(run.output, head + spinner(countLines(c.source)) + "Compilation Completed !\n");
    // ASSERT ends the test here if the file is missing, so the read below is not tried.
    ASSERT_TRUE(dir.exists("script.COD"));
    EXPECT_EQ(dir.read("script.COD"), c.code);
  } else {
    EXPECT_EQ(run.output, head + spinner(c.errorLine) + "Error At Line #" + std::to_string(c.errorLine) +
                              " :\n\n" + c.errorText + "\n\n" + c.reason + "\n\n");
    EXPECT_FALSE(dir.exists("script.COD"));
  }
}

// The last argument names each test after its case instead of a running index.
INSTANTIATE_TEST_SUITE_P(Sources, DorvscomCompileTest, ::testing::ValuesIn(compileCases()),
                         [](const auto& test) { return test.param.name; });

TEST(DorvscomTest, UsageWithoutArgumentOrWithTwo) {
  ScratchDirectory dir;
  const std::string usage = banner + "\nTo Run Dorv Script Compiler Type:\n\nDorvSCom <source file name>\n\n";
  // The first element spells out its type because the loop's list type is deduced from it; the
  // bare {"a", "b"} gives nothing to deduce from.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"a", "b"}}) {
    testing::ProgramRun run = runDorvscom(arguments, dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, usage);
  }
  // Neither run may leave a file behind, not even for the two names given.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The source bytes are read as code page 437: E1 becomes C3 9F and the escape byte becomes a left
// arrow, E2 86 90, so the terminal never acts on "[2J". The tab passes through unchanged. As a tab
// does not end a word, the whole text after the leading blanks counts as the keyword.
TEST(DorvscomTest, ErrorLineIsShownAsCp437InUtf8WithoutControlBytes) {
  ScratchDirectory dir;
  dir.write("s.SOR", "  \xE1x\x1B[2J\tq\r\n");
  testing::ProgramRun run = runDorvscom({"s"}, dir.path());
  EXPECT_EQ(run.output, banner + "Compiling s...\n" + spinner(1) +
                            "Error At Line #1 :\n\n\xC3\x9Fx\xE2\x86\x90[2J\tq\n\n"
                            "Unknown keyword \"\xC3\x9Fx\xE2\x86\x90[2J\tq\" (a tab is not a blank: indent with spaces)\n\n");
}

// The last good script stays: a failed compile once removed it.
TEST(DorvscomTest, CompileErrorLeavesTheLastGoodCompiledFile) {
  ScratchDirectory dir;
  dir.write("s.COD", std::string("\x11\xFF", 2));
  dir.write("s.SOR", "bogus\r\n");
  testing::ProgramRun run = runDorvscom({"s"}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(dir.read("s.COD"), (Bytes{0x11, 0xFF}));
  // The two entries are s.SOR and s.COD; a third would be a leftover of the failed compile.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2)
      << "no temporary file left";
}

// The missing source is noticed before any line is handled, so no progress marks appear in the
// output.
TEST(DorvscomTest, MissingSourceIsReportedAndLeavesCompiledFileAlone) {
  ScratchDirectory dir;
  dir.write("s.COD", std::string("\x11\xFF", 2));
  testing::ProgramRun run = runDorvscom({"s"}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, banner + "Compiling s...\nCan Not Open Source File s.SOR : No such file or directory\n\n");
  EXPECT_EQ(dir.read("s.COD"), (Bytes{0x11, 0xFF}));
  // The same failure with no compiled file beforehand: none may be created.
  testing::ProgramRun other = runDorvscom({"t"}, dir.path());
  EXPECT_FALSE(dir.exists("t.COD"));
}

// On Linux a directory can be opened for reading and only the read fails, so this case differs
// from a missing file.
TEST(DorvscomTest, SourceThatIsADirectoryIsReported) {
  ScratchDirectory dir;
  std::filesystem::create_directory(dir / "s.SOR");
  testing::ProgramRun run = runDorvscom({"s"}, dir.path());
  EXPECT_NE(run.output.find("Can Not Open Source File s.SOR : Is a directory"), std::string::npos);
  EXPECT_FALSE(dir.exists("s.COD"));
}

TEST(DorvscomTest, FindsSourceWithLowerCaseExtensionAndWritesUpperCaseCompiledName) {
  ScratchDirectory dir;
  dir.write("logon.sor", "hitenter\n");
  testing::ProgramRun run = runDorvscom({"logon"}, dir.path());
  EXPECT_NE(run.output.find("Compilation Completed !"), std::string::npos);
  EXPECT_EQ(dir.read("logon.COD"), (Bytes{17, 255}));
}

// The compiled file takes its name from the argument, LOGON, and not from the source found,
// Logon.Sor.
TEST(DorvscomTest, FindsSourceWhateverTheCaseOfItsName) {
  ScratchDirectory dir;
  dir.write("Logon.Sor", "hitenter\n");
  runDorvscom({"LOGON"}, dir.path());
  EXPECT_EQ(dir.read("LOGON.COD"), (Bytes{17, 255}));
}

// The two sources differ in one opcode, so the result tells which was read: caseon gives 10,
// caseoff would give 9. The test needs a file system that keeps a.sor and a.SOR apart.
TEST(DorvscomTest, ExactSourceNameIsPreferred) {
  ScratchDirectory dir;
  dir.write("a.sor", "caseoff\n");
  dir.write("a.SOR", "caseon\n");
  runDorvscom({"a"}, dir.path());
  EXPECT_EQ(dir.read("a.COD"), (Bytes{10, 255}));
}

// An existing a.cod is reused under its own name, so no second file differing only in case appears
// beside it.
TEST(DorvscomTest, OverwritesAnExistingCompiledFileOfOtherCase) {
  ScratchDirectory dir;
  dir.write("a.SOR", "caseon\n");
  dir.write("a.cod", "old");
  runDorvscom({"a"}, dir.path());
  EXPECT_EQ(dir.read("a.cod"), (Bytes{10, 255}));
  EXPECT_FALSE(dir.exists("a.COD"));
}

TEST(DorvscomTest, PathBeforeTheNameIsKept) {
  ScratchDirectory dir;
  std::filesystem::create_directory(dir / "sub");
  dir.write("sub/x.SOR", "hitenter\n");
  testing::ProgramRun run = runDorvscom({"sub/x"}, dir.path());
  EXPECT_NE(run.output.find("Compiling sub/x...\n"), std::string::npos);
  EXPECT_EQ(dir.read("sub/x.COD"), (Bytes{17, 255}));
}

// A directory under the output name blocks the file. This is reported before the first line is
// compiled, hence no progress marks, and the directory must survive.
TEST(DorvscomTest, CompiledFileThatCannotBeCreatedIsReported) {
  ScratchDirectory dir;
  dir.write("s.SOR", "hitenter\n");
  std::filesystem::create_directory(dir / "s.COD");
  testing::ProgramRun run = runDorvscom({"s"}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, banner + "Compiling s...\nCan Not Create Compiled File s.COD : Is a directory\n\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "s.COD"));
}

// A file-size limit of nothing: the compiled script cannot be written, which is
// reported, and the last good one stays.
TEST(DorvscomTest, CompiledFileThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  ScratchDirectory dir;
  dir.write("s.SOR", "hitenter\n");
  // The old content starts with 0x0A while hitenter would give 0x11, so the check below can tell
  // the old file from a new one.
  dir.write("s.COD", std::string("\x0A\xFF", 2));
  // The limit is set in the shell and stays in force when exec replaces it with the compiler.
  // Writing past a file-size limit raises SIGXFSZ, which kills a process by default, so a normal
  // exit with this message also shows that the signal did not end the program.
  testing::ProgramRun run =
      testing::runProgram("/bin/sh", {"-c", std::string("ulimit -f 0 && exec ") + DORVSCOM_PATH + " s"}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  // The progress mark comes before the error here: the line compiles and only the writing fails.
  EXPECT_EQ(run.output, banner + "Compiling s...\n" + spinner(1) + "Can Not Write Compiled File s.COD : File too large\n\n");
  EXPECT_EQ(dir.read("s.COD"), (Bytes{0x0A, 0xFF}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 2);
}

// Errors go to standard error, the banner and the progress to standard output.
TEST(DorvscomTest, ErrorsGoToStandardError) {
  // No source is written, so the run fails. With standard error discarded, what remains is exactly
  // the standard output part.
  ScratchDirectory dir;
  testing::ProgramRun run =
      testing::runProgram("/bin/sh", {"-c", std::string("exec ") + DORVSCOM_PATH + " s 2>/dev/null"}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, banner + "Compiling s...\n");
}

}  // namespace
}  // namespace dorv::scriptc
