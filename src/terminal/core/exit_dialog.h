// Alt-X: asks whether to leave the terminal; a Yes tells the main loop to end after
// its current turn.
#pragma once

#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/core/terminal_state.h"

namespace dorv {

void confirmExit(WindowLibrary& windows, InputWidgets& widgets, TerminalState& state);

}  // namespace dorv
