// Console text of the compiler: the program's messages and the source lines it quotes
// are code page 437 bytes; the user's terminal speaks UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace dorv::scriptc {

// Each CP437 byte as the UTF-8 form of its glyph. Control bytes other than the tab
// become their glyphs too (0x1B as "←"), so a quoted source line cannot drive the
// terminal; 0x00 is a blank and 0xFF a no-break space.
std::string cp437ToUtf8(std::string_view text);

}  // namespace dorv::scriptc
