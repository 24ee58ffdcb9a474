// The window a failed lookup shows: "Data File Error !" until the user presses Esc.
#pragma once

#include "shared/window/window_library.h"

namespace dorv {

void showDataFileError(WindowLibrary& windows);

}  // namespace dorv
