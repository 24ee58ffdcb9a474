/*
 * Runs a compiled script from the main loop, one instruction per call of scriptStep. The flag
 * fetchNext passes control along: scriptStep clears it, stores the operand in state_ and calls
 * execute, which sets it again after an instruction that acts and leaves it clear after one that
 * waits. The armed watcher, fed through scriptOnText or scriptOnIdle, sets it once its condition
 * is met. Starting and stopping both go through endWaits, so an armed wait does not outlive its
 * script.
 */
#include "terminal/script/script_runner.h"

#include <algorithm>

#include "platform/pc/file_names.h"
#include "shared/script/script_op.h"

namespace dorv {

namespace {

// Where the terminate question stands inside the EXECUTE SCRIPT window.
constexpr int questionColumn = 10;
constexpr int questionRow = 3;

// directory + "/" + file, a backslash read as "/".
std::string joinScriptDirectory(std::string_view directory, std::string_view file) {
  std::string joined(directory);
  // Tested before the backslashes are turned, so both kinds of slash count as an ending. "C:\DORV"
  // and "LOGON.COD" give "C:/DORV/LOGON.COD", while "C:" gives "C:LOGON.COD".
  if (!joined.empty() && joined.back() != '/' && joined.back() != '\\' && joined.back() != ':') joined += '/';
  joined += file;
  std::replace(joined.begin(), joined.end(), '\\', '/');
  return joined;
}

}  // namespace

std::string compiledScriptPath(std::string_view directory, std::string_view name) {
  const std::string joined = joinScriptDirectory(directory, std::string(name) + ".COD");
  // The letter case is matched in the folder the joined path names (a name may carry
  // a folder of its own).
  const std::size_t slash = joined.rfind('/');
  // The folder keeps its final slash: "SCRIPTS" with the name "SUB\logon" splits into
  // "SCRIPTS/SUB/" and "logon.COD". The join has already turned backslashes, so looking for "/"
  // alone is enough.
  const std::string folder = slash == std::string::npos ? std::string() : joined.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? joined : joined.substr(slash + 1);
  if (auto found = findFileNoCase(folder, base)) return *found;
  return joined;
}

bool ScriptRunner::startScript(std::string_view name) {
  // Opened into a local object first, so that a failure leaves file_ and state_ of a running
  // script untouched.
  ScriptFile opened;
  if (!opened.open(compiledScriptPath(parts_.config.scriptPath, name))) {
    parts_.dialogs.showErrorBox(cannotOpenScriptText);
    return false;
  }
  // Has to come before the new file is moved in and running is set, because it closes file_ and
  // clears both running and fetchNext.
  endWaits();
  file_ = std::move(opened);
  state_.running = true;
  state_.scriptName = std::string(name.substr(0, scriptNameLength));
  state_.fetchNext = true;
  // endWaits leaves loopState alone. Still at watching from an earlier script, it would make the
  // first loopUntil of this one keep the old string.
  state_.loopState = LoopState::idle;
  parts_.statusLine.drawStatusLine();
  return true;
}

void ScriptRunner::startLogOnScript(std::string_view name) {
  if (name.empty()) return;
  // With the old script stopped first, a name that cannot be opened leaves no script running;
  // startScript alone would let the old one go on.
  if (state_.running) stopScript();
  startScript(name);
}

void ScriptRunner::executeScriptCommand() {
  if (state_.running) {
    DialogWindows& dialogs = parts_.dialogs;
    dialogs.openPopup(11, 11, 70, 15, executeScriptTitle);
    dialogs.hideCursor();
    dialogs.writeAt(questionColumn, questionRow, terminateScriptQuestion, TextRole::window);
    if (dialogs.askYesNo(true)) stopScript();
    dialogs.restoreScreen();
    dialogs.showCursor();
    parts_.statusLine.drawStatusLine();
    return;
  }
  std::string chosen;
  parts_.chooser.ChooseFile(chosen, joinScriptDirectory(parts_.config.scriptPath, "*.COD"), "Choose Script",
                            "SCRIPT");
  if (!chosen.empty()) startScript(chosen);
}

// Closes the file and disarms the waits without redrawing the status line, which is left to the
// callers. Case matters again afterwards, so a caseOff does not carry over into the next script.
void ScriptRunner::endWaits() {
  file_.close();
  state_.running = false;
  state_.fetchNext = false;
  state_.waitingForString = false;
  state_.skipping = false;
  state_.waitingForSilence = false;
  state_.caseSensitive = true;
}

void ScriptRunner::stopScript() {
  endWaits();
  parts_.statusLine.drawStatusLine();
}

void ScriptRunner::readFailed() {
  parts_.dialogs.showErrorBox(cannotReadScriptText);
  stopScript();
}

void ScriptRunner::scriptStep() {
  if (!state_.fetchNext) return;
  // Cleared before the instruction runs, so an instruction that waits can simply return from
  // execute.
  state_.fetchNext = false;
  ScriptInstruction instruction;
  if (!file_.readInstruction(instruction)) {
    readFailed();
    return;
  }
  state_.opcode = instruction.opcode;
  if (state_.opcode == static_cast<uint8_t>(ScriptOp::endOfScript)) {
    stopScript();
    return;
  }
  // Just the field for this operand kind is overwritten. strArg is also the pattern watchString
  // compares with, and it holds still during a wait because nothing is fetched until the wait
  // ends.
  switch (operandKindOf(state_.opcode)) {
    case OperandKind::none: break;
    case OperandKind::string: state_.strArg = std::move(instruction.text); break;
    case OperandKind::number: state_.numArg = instruction.number; break;
    case OperandKind::loopPosition: state_.loopTarget = instruction.loopTarget; break;
  }
  execute();
}

// A break leads to the last line, which allows the next fetch; a return skips it.
void ScriptRunner::execute() {
  ScriptState& s = state_;
  switch (static_cast<ScriptOp>(s.opcode)) {
    case ScriptOp::waitForMyName:
      // Copied into strArg so that watchString serves both kinds of string wait.
      s.strArg = parts_.config.userName;
      s.matchPos = 1;
      s.waitingForString = true;
      return;
    case ScriptOp::waitForString:
      s.matchPos = 1;
      s.waitingForString = true;
      return;
    case ScriptOp::sendMyName:
      parts_.modemSender.sendModemString(parts_.config.userName);
      break;
    case ScriptOp::sendString:
      parts_.modemSender.sendModemString(s.strArg);
      break;
    case ScriptOp::skipBytes:
      // An operand above 32767 turns negative here, and countSkip then ends the wait on the first
      // character, as it does for 0.
      s.skipCount = static_cast<int16_t>(s.numArg);
      s.skipping = true;
      return;
    case ScriptOp::delay:
      // The whole loop pauses; the receiver keeps filling the ring meanwhile, so what
      // arrives is seen by the instructions after the pause.
      s.fetchNext = true;
      pause(s.numArg);
      return;
    case ScriptOp::sendMyPassword:
      sendPassword();
      break;
    case ScriptOp::waitForSilence:
      s.waitingForSilence = true;
      return;
    case ScriptOp::caseOff:
      // Works through fold on both matchers, so a loop string already being watched is also
      // compared without regard to case from here on.
      s.caseSensitive = false;
      break;
    case ScriptOp::caseOn:
      s.caseSensitive = true;
      break;
    case ScriptOp::sendChar:
      parts_.line.sendByte(static_cast<uint8_t>(s.numArg & 0xFF));
      break;
    case ScriptOp::autoTransferOn:
      parts_.transfers.setAutoTransfer(true);
      break;
    case ScriptOp::autoTransferOff:
      parts_.transfers.setAutoTransfer(false);
      break;
    case ScriptOp::protocol:
      // Kept for later upload and download instructions, which carry file names only.
      s.protocolName = s.strArg.substr(0, protocolNameLength);
      break;
    case ScriptOp::upload:
      parts_.transfers.scriptUpload(s.protocolName, s.strArg);
      break;
    case ScriptOp::download:
      parts_.transfers.scriptDownload(s.protocolName, s.strArg);
      break;
    case ScriptOp::hitEnter:
      parts_.line.sendByte(13);
      break;
    case ScriptOp::asciiUpload:
      parts_.transfers.asciiUpload(s.strArg);
      break;
    case ScriptOp::loopUntil:
      // Meeting loopUntil again while watching changes nothing, so a partial match in loopMatchPos
      // survives a jump back through it.
      if (s.loopState != LoopState::watching) {
        s.loopString = s.strArg;
        s.loopMatchPos = 1;
        s.loopState = LoopState::watching;
      }
      break;
    case ScriptOp::endLoop:
      // The loop string is acted on only here: seen halfway through the body, it still lets the
      // rest of the body run before the loop is left.
      if (s.loopState == LoopState::seen) {
        s.loopState = LoopState::idle;
      } else {
        file_.jumpTo(s.loopTarget);
      }
      break;
    default:
      // No instruction: the script stays running and reads nothing more until F9.
      return;
  }
  s.fetchNext = true;
}

// The password goes to the line with the "^" and "~" notation like any modem string,
// but is never echoed to the screen.
void ScriptRunner::sendPassword() {
  for (const ModemStep& step : expandModemString(parts_.entryPassword)) {
    if (step.pause) {
      // pause flushes the line first, so the bytes before this step go out before the wait begins.
      pause(modemPauseTicks);
    } else {
      // Sent through line because modemSender echoes when local echo is on.
      parts_.line.sendByte(step.byte);
    }
  }
}

// What was sent goes to the line, and the screen is shown as it stands, before the
// loop stands still.
void ScriptRunner::pause(int ticks) {
  parts_.line.flush();
  parts_.display.refreshDisplay(true);
  parts_.clock.waitTicks(ticks);
}

void ScriptRunner::scriptOnIdle() {
  // A waiting key does not cancel the wait; it puts the end off to a later idle pass.
  if (state_.waitingForSilence && !parts_.keyboard.keyPressed()) {
    state_.waitingForSilence = false;
    state_.fetchNext = true;
  }
}

}  // namespace dorv
