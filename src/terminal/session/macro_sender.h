// Alt-1 .. Alt-9 send macros 1 .. 9 and Alt-0 macro 0, each as a modem string, so
// "^M" goes out as a carriage return and "~" pauses.
#pragma once

#include <cstdint>
#include <optional>

#include "terminal/common/modem_string.h"
#include "terminal/session/macro_block.h"

namespace dorv {

// The macro of an Alt+digit key's scan code: 120..128 are macros 1..9, 129 is 0.
constexpr std::optional<int> macroOfScanCode(uint8_t scanCode) {
  if (scanCode >= 120 && scanCode <= 128) return scanCode - 119;
  if (scanCode == 129) return 0;
  return std::nullopt;
}

class MacroSender {
 public:
  MacroSender(const MacroBlock& macros, ModemStringSender& modem) : macros_(macros), modem_(modem) {}

  // An empty macro, or a scan code of no Alt+digit key, sends nothing.
  void sendMacro(uint8_t scanCode) {
    if (const std::optional<int> k = macroOfScanCode(scanCode)) sendMacroNumber(*k);
  }
  // Macro 0..9 (the keyboard dispatch's number of the key); any other number sends nothing.
  void sendMacroNumber(int k) {
    if (k < 0 || k >= macroCount) return;
    const std::string text = macroText(macros_, k);
    if (!text.empty()) modem_.sendModemString(text);
  }

 private:
  const MacroBlock& macros_;
  ModemStringSender& modem_;
};

}  // namespace dorv
