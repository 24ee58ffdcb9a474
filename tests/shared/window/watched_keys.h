// Scripted keys that, when the script runs out, keep the screen as the user would see
// it then, before the read fails: the windows close as the failure unwinds them, and
// a test still sees what the dialog showed while it waited.
#pragma once

#include <optional>
#include <string>

#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "shared/window/window_library.h"

namespace dorv::testing {

struct SeenScreen {
  VideoBuffer cells{};
  int saveDepth = -1;

  std::string text(int column, int row, int length) const {
    std::string out;
    for (int i = 0; i < length && column + i <= screenColumns; ++i)
      out += static_cast<char>(cells[Screen::offsetOf(column + i, row)]);
    return out;
  }
  uint8_t charAt(int column, int row) const { return cells[Screen::offsetOf(column, row)]; }
  uint8_t attrAt(int column, int row) const { return cells[Screen::offsetOf(column, row) + 1]; }
};

class WatchedKeys final : public KeySource {
 public:
  WatchedKeys(ScriptedKeys& script, const Screen& screen, const WindowLibrary*& windows, SeenScreen& seen)
      : script_(script), screen_(screen), windows_(windows), seen_(seen) {}
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    if (script_.empty() && timeoutMillis < 0) {
      seen_.cells = screen_.videoBuffer;
      seen_.saveDepth = windows_ ? windows_->saveDepth() : -1;
    }
    return script_.nextKey(timeoutMillis);
  }

 private:
  ScriptedKeys& script_;
  const Screen& screen_;
  const WindowLibrary*& windows_;
  SeenScreen& seen_;
};

}  // namespace dorv::testing
