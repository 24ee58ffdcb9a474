/*
 * Follows the modem's answer to a dial byte by byte: the matcher looks for a result, then the rest
 * of that line and its line end are consumed. Meanwhile the last complete line is remembered, and
 * when the dial fails it becomes the reason unless it says nothing.
 */
#include "terminal/dialing/dial_answer.h"

namespace dorv {
namespace {

constexpr uint8_t cr = '\r', lf = '\n';

// The echo of a command, and the OK of one the dial string held, give no reason.
bool givesNoReason(const std::string& line) {
  const bool echo = line.size() >= 2 && (line[0] == 'A' || line[0] == 'a') && (line[1] == 'T' || line[1] == 't');
  return line.empty() || echo || line == "OK";
}

}  // namespace

void DialAnswer::reset() {
  matcher_.reset();
  stage_ = Stage::matching;
  line_.clear();
  lineWhole_ = false;
  lastLine_.clear();
  reason_.clear();
}

bool DialAnswer::takes(uint8_t next) const {
  switch (stage_) {
    case Stage::matching:
    case Stage::restOfLine:
      return true;
    case Stage::afterCr:
      // After the CR only an LF still belongs to the answer; any other byte is refused and left to
      // the caller.
      return next == lf;
    case Stage::done:
      break;
  }
  return false;
}

void DialAnswer::feed(uint8_t byte, std::string& lastResult) {
  matcher_.feed(byte, lastResult);
  switch (stage_) {
    case Stage::matching:
      if (!matcher_.matched()) {
        trackLine(byte);
        return;
      }
      if (matcher_.failed() && !matcher_.connected() && !givesNoReason(lastLine_)) reason_ = lastLine_;
      // Set before endOfLine(), which moves the stage on at once when the matching byte is itself
      // a CR or LF.
      stage_ = Stage::restOfLine;
      endOfLine(byte);
      return;
    case Stage::restOfLine:
      endOfLine(byte);
      return;
    case Stage::afterCr:  // takes() let only the LF in
      stage_ = Stage::done;
      return;
    case Stage::done:
      return;
  }
}

void DialAnswer::endOfLine(uint8_t byte) {
  if (byte == cr) stage_ = Stage::afterCr;
  if (byte == lf) stage_ = Stage::done;
}

void DialAnswer::trackLine(uint8_t byte) {
  if (byte == cr || byte == lf) {
    // The first line may have been joined midway, so its text is not kept: from "ING", CR, "NO
    // ROUTE", CR only "NO ROUTE" stays. The empty line between CR and LF leaves lastLine_ alone.
    if (!line_.empty()) lastLine_ = lineWhole_ ? line_ : std::string();
    line_.clear();
    lineWhole_ = true;
    return;
  }
  if (byte >= 0x20 && byte < 0x7f && line_.size() < reasonLineLength) line_.push_back(static_cast<char>(byte));
}

}  // namespace dorv
