// dorvzdb's build list on any text: each entry it takes has a key and a mode of one
// word each and a file, none reaching past its line or into a comment.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/screendb/screen_list.h"

namespace {

bool holdsAny(std::string_view text, std::string_view bytes) { return text.find_first_of(bytes) != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<dorv::ScreenListEntry> entries;
  std::string error;
  const bool ok = dorv::parseScreenList(text, "lists/screens.lst", entries, error);
  if (ok != error.empty()) __builtin_trap();
  for (const auto& entry : entries) {
    if (entry.key.empty() || entry.mode.empty() || entry.file.empty()) __builtin_trap();
    if (holdsAny(entry.key, " \t\r\n#") || holdsAny(entry.mode, " \t\r\n#")) __builtin_trap();
    if (holdsAny(entry.file, "\n#")) __builtin_trap();
    if (entry.file.front() != '/' && !entry.file.starts_with("lists/")) __builtin_trap();
  }
  return 0;
}
