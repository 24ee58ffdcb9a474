// The session's and the modem commands' dialogs drawn with the real window library and
// the terminal's input widgets.
#pragma once

#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/common/dialog_windows.h"

namespace dorv {

// Adapts the window library and the input widgets to the DialogWindows interface, so that code
// written against the interface draws real windows. The methods defined inline pass straight
// through to one of the two. It holds references only, so both objects must outlive it.
class WindowDialogs final : public DialogWindows {
 public:
  WindowDialogs(WindowLibrary& windows, InputWidgets& widgets) : windows_(windows), widgets_(widgets) {}

  void hideCursor() override { windows_.hideCursor(); }
  void showCursor() override { windows_.showCursor(); }
  CursorSpot cursor() const override;
  void setCursor(CursorSpot spot) override;
  // Needs a matching restoreScreen: togglePrinterCapture, for one, calls it after each popup it
  // opens.
  void openPopup(int x1, int y1, int x2, int y2, std::string_view title) override {
    windows_.openPopup(x1, y1, x2, y2, title);
  }
  void restoreScreen() override { windows_.restoreScreen(); }
  void writeAt(int column, int row, std::string_view text, TextRole role) override;
  bool editLine(int maxLen, int width, std::string& text) override;
  int menuSelectHorizontal(int spacing, const std::vector<std::string>& items, int selected) override;
  // The answer comes from the widgets, not from the window library.
  bool askYesNo(bool initial) override { return widgets_.AskYesNo(initial); }
  void showErrorBox(std::string_view message) override { windows_.showErrorBox(message); }
  void waitForEsc() override { windows_.waitForEsc(); }
  void waitTicks(int ticks) override { windows_.pauseTicks(ticks); }

 private:
  WindowLibrary& windows_;
  InputWidgets& widgets_;
};

}  // namespace dorv
