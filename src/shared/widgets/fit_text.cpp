/*
 * Cuts a text that is too wide and puts overflowMark over the last character kept: abcdef in width
 * 4 gives abc and the mark.
 */
#include "shared/widgets/fit_text.h"

namespace dorv {

std::string FitText(std::string_view text, int width) {
  if (width <= 0) return {};
  const auto room = static_cast<std::size_t>(width);
  if (text.size() <= room) return std::string(text);
  std::string fitted(text.substr(0, room));
  fitted.back() = static_cast<char>(overflowMark);
  return fitted;
}

}  // namespace dorv
