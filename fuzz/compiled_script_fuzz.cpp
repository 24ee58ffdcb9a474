// The compiled-script reader on any bytes, as a damaged or foreign .COD file gives
// them: it stops within the bytes, and what it read, written again, reads the same.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "shared/script/compiled_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const dorv::DecodedScript decoded = dorv::decodeScript(bytes);
  if (decoded.endOffset > size) __builtin_trap();
  if (decoded.ended && decoded.truncated) __builtin_trap();
  for (const auto& instruction : decoded.instructions)
    if (instruction.text.size() > dorv::maxScriptString) __builtin_trap();

  std::vector<uint8_t> again;
  for (const auto& instruction : decoded.instructions) dorv::appendInstruction(again, instruction);
  again.push_back(255);
  const dorv::DecodedScript reread = dorv::decodeScript(again);
  if (!reread.ended || reread.instructions != decoded.instructions) __builtin_trap();

  // The stream reader takes the same instructions from the same bytes.
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (const auto& expected : decoded.instructions) {
    dorv::ScriptInstruction read;
    if (!dorv::readInstruction(in, read) || !(read == expected)) __builtin_trap();
  }
  return 0;
}
