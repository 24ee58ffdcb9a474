// The compiled script (".COD") byte format: a flat stream of instructions, each an
// opcode byte and the operand its kind prescribes, ended by the byte 255. No header,
// no checksum. Writing is for the compiler, reading for the runner and for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "shared/script/script_op.h"

namespace dorv {

inline constexpr std::size_t maxScriptString = 255;

// One instruction as read from or written to a compiled file. Only the operand that
// the opcode's kind names is meaningful.
struct ScriptInstruction {
  uint8_t opcode = 0;
  std::string text;         // string operand, decoded (plain characters)
  uint16_t number = 0;      // number operand
  uint32_t loopTarget = 0;  // loop position operand

  friend bool operator==(const ScriptInstruction&, const ScriptInstruction&) = default;
};

// Appenders for the operand encodings. A string longer than 255 characters is cut
// to 255, as every stored string is.
void appendScriptString(std::vector<uint8_t>& out, std::string_view text);
void appendScriptNumber(std::vector<uint8_t>& out, uint16_t value);
void appendLoopPosition(std::vector<uint8_t>& out, uint32_t offset);

// Appends the opcode and the operand of its kind.
void appendInstruction(std::vector<uint8_t>& out, const ScriptInstruction& instruction);

// Reads one instruction through `readByte`, which yields the next byte of the file
// or false at its end or on an error. False when the opcode or any byte of its
// operand cannot be read; `out` is then not to be used. The end marker reads as an
// instruction with opcode 255.
bool readInstruction(const std::function<bool(uint8_t&)>& readByte, ScriptInstruction& out);
bool readInstruction(std::istream& in, ScriptInstruction& out);

// A whole compiled file taken apart: the instructions before the end marker, whether
// the end marker was found, and where reading stopped.
struct DecodedScript {
  std::vector<ScriptInstruction> instructions;
  bool ended = false;        // the end marker was read
  bool truncated = false;    // the bytes ended inside an instruction or before the marker
  std::size_t endOffset = 0; // offset just after the last byte read
};
DecodedScript decodeScript(const std::vector<uint8_t>& bytes);

}  // namespace dorv
