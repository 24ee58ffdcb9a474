/*
 * Splits the list text into lines and each line into key, mode and file, keeping key and mode as
 * unchecked text. Entries are appended as lines are read, so those before a bad line stay in the
 * vector when parsing fails.
 */
#include "terminal/screendb/screen_list.h"

namespace dorv {
namespace {

// Carriage return counts as blank, so lines ending in CR LF parse alike.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next blank-separated word of rest, taken off its front.
std::string_view nextWord(std::string_view& rest) {
  while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
  std::size_t end = 0;
  while (end < rest.size() && !isBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

}  // namespace

bool parseScreenList(std::string_view text, const std::string& listPath, std::vector<ScreenListEntry>& entries,
                     std::string& error) {
  const auto slash = listPath.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : listPath.substr(0, slash + 1);
  for (int number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Cut before the words are split, so a file name cannot contain #.
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);

    ScreenListEntry entry;
    entry.where = listPath + ":" + std::to_string(number);
    entry.key = std::string(nextWord(line));
    // Lines skipped here still count in number.
    if (entry.key.empty()) continue;
    entry.mode = std::string(nextWord(line));
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
    if (entry.mode.empty() || line.empty()) {
      error = entry.where + ": expected KEY MODE FILE";
      return false;
    }
    // What remains after two words is the file, so its name may contain spaces; in /a/list, x.ans
    // becomes /a/x.ans.
    entry.file = line.front() == '/' ? std::string(line) : dir + std::string(line);
    entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace dorv
