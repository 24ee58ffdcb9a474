// The configuration program's title screen: the whole 80 x 25 screen as character and
// attribute pairs, a framed banner over a shaded background, drawn once.
#pragma once

#include <string_view>

#include "platform/pc/screen.h"

namespace dorv {

inline constexpr std::string_view bannerLine = "DorvTerm Ver. 1.21 - Fast menus terminal for B B S s.";

const VideoBuffer& configTitleScreen();

}  // namespace dorv
