/*
 * Typed text is parsed into a complete list of steps before the first byte goes out; the sender
 * then plays that list in order, flushing the line before each pause and once at the end.
 */
#include "terminal/common/modem_string.h"

namespace dorv {

std::vector<ModemStep> expandModemString(std::string_view text) {
  std::vector<ModemStep> steps;
  steps.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c == '~') {
      steps.push_back({true, 0});
      continue;
    }
    if (c == '^' && i + 1 < text.size()) {
      auto next = static_cast<uint8_t>(text[i + 1]);
      // Lower case is folded first, so "^m" becomes 77 and then 77 - 64 = 13; the extra step of i
      // skips the letter.
      if (next >= 'a' && next <= 'z') next = static_cast<uint8_t>(next - 32);
      if (next >= 'A' && next <= 'Z') {
        steps.push_back({false, static_cast<uint8_t>(next - 64)});
        ++i;
        continue;
      }
      if (next == '^') {
        steps.push_back({false, '^'});
        ++i;
        continue;
      }
    }
    // A caret that forms no pair lands here alone, so in "^~" the tilde still becomes a pause.
    steps.push_back({false, c});
  }
  return steps;
}

void ModemStringSender::sendModemString(std::string_view text, ModemEcho echo) {
  const bool shown = echo == ModemEcho::asLocalEcho && localEcho_;
  for (const ModemStep& step : expandModemString(text)) {
    if (step.pause) {
      line_.flush();  // what came before the pause goes out before it
      display_.refreshDisplay(true);
      clock_.waitTicks(modemPauseTicks);
      continue;
    }
    line_.sendByte(step.byte);
    if (shown) console_.writeChar(step.byte);
  }
  line_.flush();
}

}  // namespace dorv
