// A form of text settings at fixed places in the current window: each field edits one
// string of the editing state, with its length limit and its help line.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shared/widgets/input_widgets.h"

namespace dorv {

struct FormPlace {
  int helpX = 3, helpY = 1;  // where the current field's help line goes
  int fieldX = 1, fieldY = 1, rowStep = 2, width = 1;
};

struct TextSetting {
  std::string* text;
  int limit;
  std::string_view help = {};
  CharSet allowed = CharSet::printable();
};

// Runs the form over the settings and stores every field's text back, Esc included
// (Esc puts back only the field being edited then). The help lines are padded with
// blanks to the longest of them (at least helpWidth), so each hides the one before; a
// form without help lines clears them all.
void editSettings(InputWidgets& widgets, const FormPlace& place, std::span<const TextSetting> settings,
                  std::size_t helpWidth = 0);

}  // namespace dorv
