// The macro editor: the ten macros listed with a bar, Enter edits the one under the
// bar in place, "S" saves the ten to dorvterm.mac. Edits take effect at once for the
// macro keys; only "S" writes them to the file.
#pragma once

#include <string>

#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/session/macro_block.h"

namespace dorv {

inline constexpr int macroListWidth = 50;
inline constexpr int macroEditVisible = 49;

class MacroEditor {
 public:
  // directory is where dorvterm.mac is saved (the current directory: empty).
  MacroEditor(MacroBlock& macros, WindowLibrary& windows, InputWidgets& widgets, std::string directory)
      : macros_(macros), windows_(windows), widgets_(widgets), directory_(std::move(directory)) {}

  // Runs until Esc. Keys are told apart by one code, the typed character or the scan
  // code of an extended key, so Del (83, the code of "S") saves as "S" does and typed
  // "H" and "P" (the codes of Up and Down) move the bar.
  void editMacros();

 private:
  void drawRow(int k, uint8_t attr);

  MacroBlock& macros_;
  WindowLibrary& windows_;
  InputWidgets& widgets_;
  std::string directory_;
};

}  // namespace dorv
