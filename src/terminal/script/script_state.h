// What the script runner knows between two loop passes: the running script, the
// instruction last read and the watchers it armed. One instance, owned by the runner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dorv {

inline constexpr std::size_t scriptNameLength = 255;
inline constexpr std::size_t protocolNameLength = 20;

enum class LoopState : uint8_t { idle, watching, seen };

struct ScriptState {
  bool running = false;
  std::string scriptName;  // without extension, for the status line
  bool fetchNext = false;  // the next instruction is read at the top of the next pass
  uint8_t opcode = 0;
  std::string strArg;  // the string operand last read, decoded
  uint16_t numArg = 0;
  bool waitingForString = false;
  std::size_t matchPos = 1;  // 1-based position in strArg of the next character to match
  bool skipping = false;
  int16_t skipCount = 0;
  bool waitingForSilence = false;
  bool caseSensitive = true;
  std::string protocolName;  // outlives a script
  LoopState loopState = LoopState::idle;
  std::string loopString;
  std::size_t loopMatchPos = 1;
  uint32_t loopTarget = 0;
};

}  // namespace dorv
