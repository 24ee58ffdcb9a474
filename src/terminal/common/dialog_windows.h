// What the session's dialogs need from the window library and the input widgets: pop-up
// windows, text at positions inside them, the line editor, the horizontal menu, the
// common error box and waiting. The terminal hands in the real window library; a test
// hands in a recorder, so a dialog's windows, texts and answers can be checked without
// a screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorv {

// Which palette pair a dialog text is drawn in.
enum class TextRole { window, select };

struct CursorSpot {
  int column = 1;
  int row = 1;
};

class DialogWindows {
 public:
  virtual ~DialogWindows() = default;

  virtual void hideCursor() = 0;
  virtual void showCursor() = 0;
  // The cursor on the screen (screen positions), for dialogs that put it back.
  virtual CursorSpot cursor() const = 0;
  virtual void setCursor(CursorSpot spot) = 0;

  // Saves the screen and draws a framed window; positions given to writeAt are then
  // counted from the frame's top-left corner.
  virtual void openPopup(int x1, int y1, int x2, int y2, std::string_view title) = 0;
  // Closes the innermost window by putting the saved screen back.
  virtual void restoreScreen() = 0;
  // Writes text at a position inside the open window and leaves the cursor after it.
  virtual void writeAt(int column, int row, std::string_view text, TextRole role) = 0;

  // The terminal's line editor at the cursor, characters 32..255 allowed. Returns
  // false when the edit ended with Esc (the editor has then put the old text back).
  virtual bool editLine(int maxLen, int width, std::string& text) = 0;
  // A horizontal menu inside the open window; returns the chosen item 1..n, 0 on Esc.
  virtual int menuSelectHorizontal(int spacing, const std::vector<std::string>& items, int selected) = 0;
  // Yes/No at the cursor; true for Yes.
  virtual bool askYesNo(bool initial) = 0;

  // The common error box; returns when the user has pressed Esc.
  virtual void showErrorBox(std::string_view message) = 0;
  // Reads keys until Esc.
  virtual void waitForEsc() = 0;
  virtual void waitTicks(int ticks) = 0;
};

}  // namespace dorv
