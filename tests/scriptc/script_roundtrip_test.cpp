// Generated scripts compiled by the real dorvscom decode back to the instructions
// they were written from, whatever the source's spelling, blanks and line ends.
#include <gtest/gtest.h>

#include <random>

#include "program_run.h"
#include "shared/script/compiled_script.h"

namespace dorv::scriptc {
namespace {

using testing::ScratchDirectory;

// The source text and the instructions it should decode to. Remarks and blank lines appear in the
// source alone.
struct GeneratedScript {
  std::string source;
  std::vector<ScriptInstruction> instructions;
};

class ScriptGenerator {
 public:
  explicit ScriptGenerator(uint32_t seed) : random_(seed) {}

  GeneratedScript next() {
    GeneratedScript script;
    bool loopOpen = false;
    // Offset of the opcode of the latest loopuntil, which the matching endloop must carry as its
    // target.
    uint32_t loopStart = 0;
    std::vector<uint8_t> code;  // the expected bytes so far, for the loop offsets
    int lines = pick(0, 40);
    for (int i = 0; i < lines; ++i) {
      // Picks among the first 21 table entries, so the table must hold at least that many.
      const ScriptKeyword& entry = scriptKeywords[static_cast<std::size_t>(pick(0, 20))];
      // Loops do not nest and endloop needs an open loop. Such a pick is skipped, so a script can
      // have fewer statements than `lines`, and a loop may still be open at the end.
      if (entry.op == ScriptOp::loopUntil && loopOpen) continue;
      if (entry.op == ScriptOp::endLoop && !loopOpen) continue;
      ScriptInstruction instruction{static_cast<uint8_t>(entry.op), {}, 0, 0};
      std::string argument;
      switch (entry.operand) {
        case OperandKind::none:
          // A stray argument after a keyword that takes none must not change the result, so it
          // goes into the source but not into the expected instruction.
          if (chance(3)) argument = text(1, 20);  // ignored
          break;
        case OperandKind::string:
          argument = instruction.text = text(0, 60);
          break;
        case OperandKind::number:
          instruction.number = static_cast<uint16_t>(pick(1, 32767));
          argument = spell(instruction.number);
          break;
        case OperandKind::loopPosition:
          instruction.loopTarget = loopStart;
          if (chance(3)) argument = text(1, 10);
          break;
      }
      if (entry.op == ScriptOp::loopUntil) {
        loopOpen = true;
        // Taken before the instruction is appended below, so it is the offset where loopuntil's
        // own opcode will go.
        loopStart = static_cast<uint32_t>(code.size());
      } else if (entry.op == ScriptOp::endLoop) {
        loopOpen = false;
      }
      // Puts an empty or all-space line in front now and then; no instruction is expected for it.
      if (chance(5)) script.source += std::string(static_cast<std::size_t>(pick(0, 4)), ' ') + lineEnd();
      script.source += std::string(static_cast<std::size_t>(pick(0, 3)), ' ') + mixCase(entry.keyword);
      if (!argument.empty() || chance(4)) {
        script.source += std::string(static_cast<std::size_t>(pick(1, 3)), ' ') + argument;
      }
      bool last = i == lines - 1;
      // The last statement may lack a line end, so the compiler must also accept a line closed by
      // the end of the file.
      if (!last || chance(2)) script.source += lineEnd();
      if (entry.op != ScriptOp::rem) {
        // The bytes must be appended before the move on the next line empties the instruction.
        // Remarks add none, so they do not shift later loop offsets.
        appendInstruction(code, instruction);
        script.instructions.push_back(std::move(instruction));
      }
    }
    return script;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int oneIn) { return pick(1, oneIn) == 1; }

  // Text without line ends or Ctrl-Z that does not begin with a blank; it may hold
  // and end in blanks and any other byte.
  std::string text(int minLength, int maxLength) {
    std::string out;
    int length = pick(minLength, maxLength);
    for (int i = 0; i < length; ++i) {
      char c = 0;
      // Redraws characters that would change the structure: a line end would split the line,
      // Ctrl-Z would end the source, and a leading space would be taken as part of the separator.
      do {
        c = static_cast<char>(chance(3) ? pick(0, 255) : pick(' ', '~'));
      } while (c == '\r' || c == '\n' || c == '\x1A' || (i == 0 && c == ' '));
      out.push_back(c);
    }
    return out;
  }

  std::string mixCase(std::string_view keyword) {
    std::string out(keyword);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z' && chance(2)) c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }

  // The number in one of the spellings that mean it.
  std::string spell(uint16_t value) {
    static const char* digits = "0123456789abcdef";
    switch (pick(0, 4)) {
      case 0: return std::to_string(value);
      case 1: return "+" + std::to_string(value);
      // Adding multiples of 65536 leaves the low 16 bits alone, so 18 may be written as 65554. The
      // largest sum, about 65.6 million, fits an int.
      case 2: return std::to_string(value + 65536 * pick(1, 1000));
      // The negative spelling wraps to the same value: 18 becomes -65518, and 65536 - 65518 is 18.
      case 3: return "-" + std::to_string(65536 - value);
      default: {
        std::string hex;
        // Digits come out lowest first and are inserted at the front: 18 gives "2", then "12". The
        // value is at least 1, so there is always a digit.
        for (unsigned v = value; v != 0; v /= 16) {
          char c = digits[v % 16];
          if (chance(2) && c >= 'a') c = static_cast<char>(c - 'a' + 'A');
          hex.insert(hex.begin(), c);
        }
        return "$" + std::string(static_cast<std::size_t>(pick(0, 2)), '0') + hex;
      }
    }
  }

  std::string lineEnd() { return chance(2) ? "\r\n" : "\n"; }

  std::mt19937 random_;
};

TEST(ScriptRoundTripTest, GeneratedScriptsDecodeToTheirInstructions) {
  // The fixed seed makes a failing round repeatable with the same standard library.
  ScriptGenerator generator(20261222);
  ScratchDirectory dir;
  for (int round = 0; round < 300; ++round) {
    GeneratedScript script = generator.next();
    dir.write("gen.SOR", script.source);
    // The name is passed without its extension; the compiler reads gen.SOR and writes gen.COD,
    // both replaced in each round.
    testing::ProgramRun run = testing::runDorvscom({"gen"}, dir.path());
    ASSERT_NE(run.output.find("Compilation Completed !"), std::string::npos)
        << "round " << round << "\n" << run.output;
    std::vector<uint8_t> code = dir.read("gen.COD");
    DecodedScript decoded = decodeScript(code);
    ASSERT_TRUE(decoded.ended) << "round " << round;
    // The end mark must be the last thing in the file, with no bytes after it.
    EXPECT_EQ(decoded.endOffset, code.size()) << "round " << round;
    ASSERT_EQ(decoded.instructions, script.instructions) << "round " << round;
  }
}

}  // namespace
}  // namespace dorv::scriptc
