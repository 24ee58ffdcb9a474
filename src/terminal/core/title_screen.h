// The title screen shown for a moment at start-up: rows 1-24 as character and
// attribute pairs, drawn from a small block font.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/screen.h"

namespace dorv {

using TitleImage = std::array<uint8_t, terminalAreaBytes>;

const TitleImage& titleScreen();

}  // namespace dorv
