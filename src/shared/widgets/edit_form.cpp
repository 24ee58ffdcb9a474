/*
 * Runs several fields as one form: a loop calls EditLine on the current field, then picks the next
 * from editEscaped_ and editMove_, which EditLine sets.
 */
#include <algorithm>

#include "shared/widgets/input_widgets.h"

namespace dorv {

void InputWidgets::EditForm(int count, int helpX, int helpY, int fieldX, int fieldY, int rowStep, int width,
                            std::span<FormField> fields) {
  count = std::min({count, formFieldCapacity, static_cast<int>(fields.size())});
  if (count < 1) return;
  Console& console = windows_.console();
  const auto widthCells = static_cast<std::size_t>(std::max(width, 0));
  auto rowOf = [&](int k) { return fieldY + k * rowStep; };

  for (int k = 0; k < count; ++k) {
    windows_.writeAt(fieldX, rowOf(k), std::string_view(fields[k].text).substr(0, std::min(widthCells, fields[k].text.size())),
                     windows_.palette().normal());
  }

  int current = 0;
  for (;;) {
    windows_.useNormalColors();
    windows_.writeAt(helpX, helpY, formHelp[current]);
    // EditLine takes its colours and its place from the console, so both are set just before it.
    windows_.useSelectColors();
    console.gotoXY(fieldX, rowOf(current));
    FormField& field = fields[current];
    EditLine(field.maxLen, width, field.allowed, field.text);
    windows_.useNormalColors();
    // One cell wider than the field, because EditLine also draws a blank for its cursor there in
    // the select colours.
    std::string shown = field.text.substr(0, widthCells + 1);
    shown.resize(widthCells + 1, ' ');
    windows_.writeAt(fieldX, rowOf(current), shown);

    if (editEscaped_) return;
    // Enter leaves editMove_ at none and so goes forward like Down.
    if (editMove_ == EditMove::up) {
      current = current == 0 ? count - 1 : current - 1;
    } else {
      current = current == count - 1 ? 0 : current + 1;
    }
  }
}

}  // namespace dorv
