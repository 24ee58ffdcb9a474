/*
 * Searches the keyword table from the front, by keyword or by opcode, so the first matching entry
 * wins.
 */
#include "shared/script/script_op.h"

namespace dorv {

const ScriptKeyword* findScriptKeyword(std::string_view keyword) {
  for (const ScriptKeyword& entry : scriptKeywords) {
    if (entry.keyword == keyword) return &entry;
  }
  return nullptr;
}

OperandKind operandKindOf(uint8_t opcode) {
  // Answered before the search, so the operand listed in the table for rem has no effect here.
  if (opcode == static_cast<uint8_t>(ScriptOp::rem)) return OperandKind::none;
  for (const ScriptKeyword& entry : scriptKeywords) {
    if (static_cast<uint8_t>(entry.op) == opcode) return entry.operand;
  }
  return OperandKind::none;
}

std::string_view keywordOf(uint8_t opcode) {
  for (const ScriptKeyword& entry : scriptKeywords) {
    if (static_cast<uint8_t>(entry.op) == opcode) return entry.keyword;
  }
  return {};
}

}  // namespace dorv
