// Keys as people write them: 8 hex digits with a trailing "h" (02081845h), "0x"
// followed by hex digits, or a decimal number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dorv {

std::optional<uint32_t> parseScreenKey(std::string_view text);
std::string screenKeyText(uint32_t key);  // "02081845h"

}  // namespace dorv
