/*
 * Writes and reads the instructions of a compiled script. In both directions operandKindOf derives
 * the operand's form from the opcode alone, so the stream carries no type marks and a reader must
 * start at an opcode. The byte-source form of readInstruction does the decoding; the stream form
 * and decodeScript only supply it with bytes. decodeScript repeats it until the end marker or the
 * end of the data.
 */
#include "shared/script/compiled_script.h"

#include <algorithm>

namespace dorv {

void appendScriptString(std::vector<uint8_t>& out, std::string_view text) {
  std::size_t length = std::min(text.size(), maxScriptString);
  out.push_back(static_cast<uint8_t>(length));
  for (std::size_t i = 0; i < length; ++i) {
    // Text is stored with every bit inverted, so 'A' (0x41) becomes 0xBE; the length byte is
    // stored plain.
    out.push_back(static_cast<uint8_t>(~static_cast<uint8_t>(text[i])));
  }
}

void appendScriptNumber(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void appendLoopPosition(std::vector<uint8_t>& out, uint32_t offset) {
  // Four bytes, lowest first: offset 0x0102 is written as 02 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(offset >> shift));
}

void appendInstruction(std::vector<uint8_t>& out, const ScriptInstruction& instruction) {
  out.push_back(instruction.opcode);
  switch (operandKindOf(instruction.opcode)) {
    case OperandKind::none: break;
    case OperandKind::string: appendScriptString(out, instruction.text); break;
    case OperandKind::number: appendScriptNumber(out, instruction.number); break;
    case OperandKind::loopPosition: appendLoopPosition(out, instruction.loopTarget); break;
  }
}

bool readInstruction(const std::function<bool(uint8_t&)>& readByte, ScriptInstruction& out) {
  // Clears what an earlier call left, so operands the new opcode lacks are zero or empty.
  out = ScriptInstruction{};
  if (!readByte(out.opcode)) return false;
  uint8_t byte = 0;
  switch (operandKindOf(out.opcode)) {
    case OperandKind::none: return true;
    case OperandKind::string: {
      if (!readByte(byte)) return false;
      std::size_t length = byte;
      out.text.reserve(length);
      for (std::size_t i = 0; i < length; ++i) {
        if (!readByte(byte)) return false;
        out.text.push_back(static_cast<char>(static_cast<uint8_t>(~byte)));
      }
      return true;
    }
    case OperandKind::number: {
      uint8_t low = 0;
      if (!readByte(low) || !readByte(byte)) return false;
      out.number = static_cast<uint16_t>(low | (byte << 8));
      return true;
    }
    case OperandKind::loopPosition: {
      uint32_t value = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        if (!readByte(byte)) return false;
        value |= static_cast<uint32_t>(byte) << shift;
      }
      out.loopTarget = value;
      return true;
    }
  }
  return false;
}

bool readInstruction(std::istream& in, ScriptInstruction& out) {
  return readInstruction(
      [&in](uint8_t& byte) {
        char c = 0;
        if (!in.get(c)) return false;
        byte = static_cast<uint8_t>(c);
        return true;
      },
      out);
}

DecodedScript decodeScript(const std::vector<uint8_t>& bytes) {
  DecodedScript decoded;
  std::size_t pos = 0;
  auto next = [&](uint8_t& byte) {
    if (pos >= bytes.size()) return false;
    byte = bytes[pos++];
    return true;
  };
  ScriptInstruction instruction;
  while (pos < bytes.size()) {
    if (!readInstruction(next, instruction)) {
      decoded.truncated = true;
      break;
    }
    if (instruction.opcode == static_cast<uint8_t>(ScriptOp::endOfScript)) {
      decoded.ended = true;
      break;
    }
    // The moved-from instruction can be used again because readInstruction resets it first.
    decoded.instructions.push_back(std::move(instruction));
  }
  // Covers bytes that stop exactly between two instructions, and empty input, where the loop never
  // runs.
  if (!decoded.ended) decoded.truncated = true;
  // May be less than the size of `bytes`, since whatever follows the end marker is left unread.
  decoded.endOffset = pos;
  return decoded;
}

}  // namespace dorv
