// Text that came from a file or a peer, made safe to print on the user's terminal:
// every byte outside printable ASCII is shown as \xNN, so no control sequence in it can
// reach the terminal, and a long text is cut to a readable length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dorv {

inline constexpr std::size_t printableTextLimit = 100;

// At most limit characters of the shown form; a cut text ends in "...".
std::string printableText(std::string_view text, std::size_t limit = printableTextLimit);

}  // namespace dorv
