/*
 * Sends the six options through one routine, which takes the flag to invert and the layout holding
 * its texts and positions. The flag is inverted before the state is drawn or logged, so both show
 * the new value. A toggle returns only after its notice has been shown and the screen put back.
 */
#include "terminal/session/option_toggles.h"

namespace dorv {

void OptionToggles::toggle(bool& flag, const ToggleLayout& layout) {
  windows_.openPopup(layout.x1, layout.y1, layout.x2, layout.y2, layout.title);
  windows_.hideCursor();
  flag = !flag;
  windows_.writeAt(layout.labelX, layout.labelY, layout.label, TextRole::window);
  windows_.writeAt(layout.stateX, layout.stateY, flag ? "On" : "Off", TextRole::select);
  if (config_.logOn) log_.writeLogLine(flag ? layout.logOn : layout.logOff);
  windows_.waitTicks(toggleNoticeTicks);
  windows_.showCursor();
  windows_.restoreScreen();
}

void OptionToggles::toggleDoorway() { toggle(state_.doorwayMode, toggle_layouts::doorway); }

void OptionToggles::toggleLocalEcho() { toggle(state_.localEcho, toggle_layouts::localEcho); }

void OptionToggles::toggleAutoTransfer() { toggle(config_.autoDownloads, toggle_layouts::autoTransfer); }

void OptionToggles::toggleSuppressColor() {
  toggle(config_.suppressColor, toggle_layouts::suppressColor);
  // The writer is told separately, and after the toggle, because it must get the flag's new value.
  writer_.setColorSuppressed(config_.suppressColor);
}

void OptionToggles::toggleSound() { toggle(config_.soundsOn, toggle_layouts::sound); }

void OptionToggles::toggleAutoBaudChange() { toggle(config_.autoBaudChange, toggle_layouts::autoBaudChange); }

}  // namespace dorv
