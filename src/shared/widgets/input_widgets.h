// The input widgets both programs build their dialogs from: the one-line editor with
// horizontal scrolling, the form that chains line editors, and the Yes/No choice. They
// draw in the current console window, positions counted from its top-left corner, and
// read keys through the window library's keyboard.
//
// The terminal's and the configuration program's editors differ in three things, chosen
// by EditorStyle: the length limit (maxLen + 1 in the terminal, maxLen in the
// configuration program), Up and Down (they end the edit only in the configuration
// program) and the closing display.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "shared/widgets/char_set.h"
#include "shared/window/window_library.h"

namespace dorv {

enum class EditorStyle { terminal, config };

// How the last edit ended, for a form to move on.
enum class EditMove : uint8_t { none = 0, up = 1, down = 2 };

inline constexpr int formFieldCapacity = 10;
inline constexpr std::size_t textCapacity = 255;

// One slot of a form: the text being edited, its maximum length and what may be typed.
struct FormField {
  std::string text;
  int maxLen = static_cast<int>(textCapacity);
  CharSet allowed = CharSet::printable();
};

class InputWidgets {
 public:
  InputWidgets(WindowLibrary& windows, EditorStyle style) : windows_(windows), style_(style) {}

  // Edits text in place at the cursor, showing width columns. On Esc the text is put
  // back as it came; editEscaped() tells.
  void EditLine(int maxLen, int width, const CharSet& allowed, std::string& text);
  // Edits count fields (1..10), field k at (fieldX, fieldY + (k-1) * rowStep), its help
  // line from formHelp at (helpX, helpY). Enter and Down go to the next field, Up to the
  // previous one, both wrapping; Esc ends the form and restores only the field being
  // edited then.
  void EditForm(int count, int helpX, int helpY, int fieldX, int fieldY, int rowStep, int width,
                std::span<FormField> fields);
  // Shows "Yes No" at the cursor with initial highlighted; true for Yes.
  bool AskYesNo(bool initial);

  bool editEscaped() const { return editEscaped_; }
  EditMove editMove() const { return editMove_; }
  // Starts on; flipped by Ins; kept from one edit to the next.
  bool insertMode() const { return insertMode_; }
  void setInsertMode(bool on) { insertMode_ = on; }
  EditorStyle style() const { return style_; }

  // The help lines of the form slots, shared by every form: a screen fills the ones it
  // needs before EditForm and clears all ten before a form without help.
  std::array<std::string, formFieldCapacity> formHelp;

 private:
  WindowLibrary& windows_;
  EditorStyle style_;
  bool insertMode_ = true;
  bool editEscaped_ = false;
  EditMove editMove_ = EditMove::none;
};

}  // namespace dorv
