// Keys for a whole terminal rig: it hands on the rig's scripted keys and keeps the
// screen as it was when Esc was read.
#pragma once

#include <optional>
#include <string>

#include "platform/pc/keyboard.h"
#include "terminal/core/terminal_rig.h"

namespace dorv::test {

struct ScreenAtEsc final : KeySource {
  explicit ScreenAtEsc(TerminalRig& r) : rig(r) {}
  TerminalRig& rig;
  std::string shown;
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    auto key = rig.keys.nextKey(timeoutMillis);
    if (key && *key == keys::esc) shown = rig.screenText();
    return key;
  }
};

}  // namespace dorv::test
