// The instruction set of compiled log-on scripts: keywords, opcodes and operand kinds.
// The compiler (dorvscom) writes it and the terminal's script runner reads it, so this
// table is the one place both take it from.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dorv {

enum class ScriptOp : uint8_t {
  rem = 0,  // a comment: the compiler writes nothing for it
  waitForMyName = 1,
  waitForString = 2,
  sendMyName = 3,
  sendString = 4,
  skipBytes = 5,
  delay = 6,
  sendMyPassword = 7,
  waitForSilence = 8,
  caseOff = 9,
  caseOn = 10,
  sendChar = 11,
  autoTransferOn = 12,
  autoTransferOff = 13,
  protocol = 14,
  upload = 15,
  download = 16,
  hitEnter = 17,
  asciiUpload = 18,
  loopUntil = 19,
  endLoop = 20,
  endOfScript = 255,  // written once after the last instruction
};

// What follows the opcode byte in a compiled file.
enum class OperandKind : uint8_t {
  none,          // nothing
  string,        // length byte n, then n characters each stored bitwise inverted
  number,        // 16 bits, low byte first
  loopPosition,  // 32 bits, low byte first: file offset of the matching loopuntil opcode
};

struct ScriptKeyword {
  std::string_view keyword;  // lower case, as the compiler compares it
  ScriptOp op;
  OperandKind operand;
};

// The compiler's keyword table, in its order.
inline constexpr std::array<ScriptKeyword, 21> scriptKeywords{{
    {"waitformyname", ScriptOp::waitForMyName, OperandKind::none},
    {"waitforstring", ScriptOp::waitForString, OperandKind::string},
    {"sendmyname", ScriptOp::sendMyName, OperandKind::none},
    {"sendstring", ScriptOp::sendString, OperandKind::string},
    {"skipbytes", ScriptOp::skipBytes, OperandKind::number},
    {"delay", ScriptOp::delay, OperandKind::number},
    {"rem", ScriptOp::rem, OperandKind::none},
    {"sendmypassword", ScriptOp::sendMyPassword, OperandKind::none},
    {"waitforsilence", ScriptOp::waitForSilence, OperandKind::none},
    {"caseoff", ScriptOp::caseOff, OperandKind::none},
    {"caseon", ScriptOp::caseOn, OperandKind::none},
    {"sendchar#", ScriptOp::sendChar, OperandKind::number},
    {"autotransferon", ScriptOp::autoTransferOn, OperandKind::none},
    {"autotransferoff", ScriptOp::autoTransferOff, OperandKind::none},
    {"protocol", ScriptOp::protocol, OperandKind::string},
    {"upload", ScriptOp::upload, OperandKind::string},
    {"download", ScriptOp::download, OperandKind::string},
    {"hitenter", ScriptOp::hitEnter, OperandKind::none},
    {"asciiupload", ScriptOp::asciiUpload, OperandKind::string},
    {"loopuntil", ScriptOp::loopUntil, OperandKind::string},
    {"endloop", ScriptOp::endLoop, OperandKind::loopPosition},
}};

// The entry whose keyword equals `keyword` exactly (callers fold the letters first),
// or nullptr.
const ScriptKeyword* findScriptKeyword(std::string_view keyword);

// The operand kind of any opcode byte a compiled file may hold. Opcode 255 and the
// bytes that are no instruction (0, 21..254) have none.
OperandKind operandKindOf(uint8_t opcode);

// The keyword of an opcode of the table, or an empty view for any other byte.
std::string_view keywordOf(uint8_t opcode);

}  // namespace dorv
