/*
 * Empties the ring: oldest and newest on the same slot mean one line, here blank.
 */
#include "terminal/session/back_scroll.h"

namespace dorv {

void BackScroll::resetBackScroll() {
  for (auto& line : lines_) line.fill(' ');
  oldestLine_ = 1;
  newestLine_ = 1;
  column_ = 1;
}

}  // namespace dorv
