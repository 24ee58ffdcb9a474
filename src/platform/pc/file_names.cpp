/*
 * Looks up a file in one directory without regard to letter case. findFileNoCase() tries the exact
 * spelling first and reads the directory only when that fails; existingOrNewFile() falls back to
 * the name as given.
 */
#include "platform/pc/file_names.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace dorv {
namespace {

namespace fs = std::filesystem;

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

fs::path directoryPath(const std::string& directory) { return directory.empty() ? fs::path(".") : fs::path(directory); }

// Follows symbolic links and takes whatever is there and not a directory; a failed status counts
// as no file.
bool isFileEntry(const fs::path& path) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

}  // namespace

std::optional<std::string> findFileNoCase(const std::string& directory, std::string_view name) {
  // A name with a slash would reach outside the directory.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  fs::path dir = directoryPath(directory);
  fs::path exact = dir / fs::path(std::string(name));
  if (isFileEntry(exact)) return exact.string();

  // Several spellings may exist side by side; the smallest name wins so the choice is stable.
  std::optional<std::string> best;
  std::string bestName;
  std::error_code ec;
  // The error_code forms do not throw: a directory that cannot be opened gives no match, and an
  // error midway ends the search with the best so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entryName = it->path().filename().string();
    if (!equalNoCase(entryName, name) || !isFileEntry(it->path())) continue;
    // Names compare by byte, so "DORVTERM.CFG" wins over "Dorvterm.cfg", whatever order the
    // directory lists them in.
    if (!best || entryName < bestName) {
      best = it->path().string();
      bestName = entryName;
    }
  }
  return best;
}

std::string existingOrNewFile(const std::string& directory, std::string_view name) {
  if (auto found = findFileNoCase(directory, name)) return *found;
  return (directoryPath(directory) / fs::path(std::string(name))).string();
}

}  // namespace dorv
