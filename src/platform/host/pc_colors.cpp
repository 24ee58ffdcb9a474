/*
 * Chooses the colour mode; terminfo counts never give trueColor, so 256 means ansi16 and -1 means
 * ansi8.
 */
#include "platform/host/pc_colors.h"

#include <string_view>

namespace dorv {

ColorMode chooseColorMode(const char* colorTerm, int terminfoColors) {
  if (colorTerm) {
    std::string_view value(colorTerm);
    if (value == "truecolor" || value == "24bit") return ColorMode::trueColor;
  }
  return terminfoColors >= 16 ? ColorMode::ansi16 : ColorMode::ansi8;
}

}  // namespace dorv
