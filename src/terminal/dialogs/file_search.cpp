/*
 * Finds files by reading the whole directory at once: findFirst stores every matching name, and
 * findNext hands them out one by one. Files created or removed after findFirst therefore do not
 * change a running search. A read error part-way is kept in endCode_ and reported only after the
 * names found before it. A new findFirst discards the previous search.
 */
#include "terminal/dialogs/file_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "terminal/dialogs/dos_error_text.h"

namespace dorv {

namespace {

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool wildcardMatch(std::string_view text, std::string_view pattern) {
  // Iterative match with one backtrack point for the last "*".
  std::size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    // Text "abcbd" against "*bd": the "b" at index 1 matches but "c" is not "d", so the star takes
    // one more character and matching resumes after it, until the last "bd" fits. Only the latest
    // star needs remembering, since an earlier one could gain nothing by taking more.
    if (p < pattern.size() && (pattern[p] == '?' || lowerCase(pattern[p]) == lowerCase(text[t]))) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up, so only stars may remain: "ab*" matches "ab", "ab?" does not.
  return p == pattern.size();
}

struct NameParts {
  std::string_view base;
  std::string_view extension;
  bool dotted;
};

NameParts split(std::string_view name) {
  const auto dot = name.find('.');
  // dotted keeps "README" apart from "README.", which both have an empty extension.
  if (dot == std::string_view::npos) return {name, {}, false};
  return {name.substr(0, dot), name.substr(dot + 1), true};
}

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

}  // namespace

bool matchesFileMask(std::string_view fileName, std::string_view mask) {
  const NameParts name = split(fileName);
  const NameParts pattern = split(mask);
  if (!pattern.dotted) return !name.dotted && wildcardMatch(name.base, pattern.base);
  // Whether the name has a dot is not asked here, so "*.*" also matches "README".
  return wildcardMatch(name.base, pattern.base) && wildcardMatch(name.extension, pattern.extension);
}

int DiskFileSearch::findFirst(std::string_view mask, std::string& name) {
  names_.clear();
  next_ = 0;
  endCode_ = dosResult::noMoreFiles;

  std::string path(mask);
  for (char& c : path)
    if (c == '\\') c = '/';
  // "BBS\*.ZHD" becomes directory "BBS" and pattern "*.ZHD"; a mask without a slash is all
  // pattern.
  const auto slash = path.rfind('/');
  // An empty directory is the current one, never the file system's root.
  const bool here = slash == std::string::npos || slash == 0;
  const std::string directory = here ? std::string(".") : path.substr(0, slash);
  const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);

  std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
  if (!dir) return dosResultCode(errno);
  for (;;) {
    // readdir returns null both at the end and on an error, and sets errno only for the error, so
    // it must be zero beforehand.
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) endCode_ = dosResultCode(errno);
      break;
    }
    const std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == ".." || !matchesFileMask(entryName, pattern)) continue;
    struct stat info {};
    // Flag 0 follows symbolic links, so a link counts as what it points to; a dangling one fails
    // and is skipped.
    if (fstatat(dirfd(dir.get()), entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    names_.emplace_back(entryName);
  }
  return findNext(name);
}

int DiskFileSearch::findNext(std::string& name) {
  // Once the names are used up, each further call gives the same end code and leaves name alone.
  if (next_ >= names_.size()) return endCode_;
  name = names_[next_++];
  return dosResult::ok;
}

}  // namespace dorv
