// Any bytes as a script source: the compiler never crashes, and whatever compiles
// decodes to instructions that encode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "scriptc/line_compiler.h"
#include "scriptc/source_compiler.h"
#include "scriptc/source_reader.h"
#include "shared/script/compiled_script.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace dorv;
  using namespace dorv::scriptc;
  std::string source(reinterpret_cast<const char*>(data), size);

  // Each line on its own: the parts are views into the line, a number is positive.
  std::istringstream lines(source);
  SourceReader reader(lines);
  std::string line;
  while (reader.readLine(line)) {
    check(line.size() <= maxSourceLine);
    SourceLine parts = splitSourceLine(line);
    check(parts.text.empty() || parts.text.front() != ' ');
    check(parts.argument.empty() || parts.argument.front() != ' ');
    check(parts.keyword.find(' ') == std::string_view::npos);
    if (std::optional<uint16_t> number = parseScriptNumber(parts.argument)) {
      check(*number >= 1 && *number <= 32767);
    }
  }

  // The whole source.
  std::istringstream in(source);
  SourceReader whole(in);
  std::vector<uint8_t> code;
  if (compileSource(whole, code)) return 0;
  DecodedScript decoded = decodeScript(code);
  check(decoded.ended && !decoded.truncated && decoded.endOffset == code.size());
  std::vector<uint8_t> again;
  for (const ScriptInstruction& instruction : decoded.instructions) {
    check(instruction.opcode >= 1 && instruction.opcode <= 20);
    if (instruction.opcode == static_cast<uint8_t>(ScriptOp::endLoop)) {
      check(instruction.loopTarget < again.size());
      check(code[instruction.loopTarget] == static_cast<uint8_t>(ScriptOp::loopUntil));
    }
    appendInstruction(again, instruction);
  }
  again.push_back(static_cast<uint8_t>(ScriptOp::endOfScript));
  check(again == code);
  return 0;
}
