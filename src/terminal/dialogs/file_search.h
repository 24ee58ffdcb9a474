// Directory search as the file chooser uses it: the names of the ordinary files that
// match a mask, one step at a time, each step giving a result code (0, or 18 when no
// more files match).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorv {

class FileSearch {
 public:
  virtual ~FileSearch() = default;
  // The first matching name; 18 when none matches, another code when the search fails.
  virtual int findFirst(std::string_view mask, std::string& name) = 0;
  // The next matching name of the same search.
  virtual int findNext(std::string& name) = 0;
};

// True when a file name matches a mask's name part ("*.zhd", "A?C.*"): name and
// extension (split at the first ".") are matched apart, without regard to letter case;
// "*" matches any run and "?" any one character. A mask without "." matches names
// without one.
bool matchesFileMask(std::string_view fileName, std::string_view mask);

// The disk: a mask is a directory and a name mask, "\" read as "/"; an empty directory
// is the current one. Only ordinary files (symbolic links to them included) are found,
// in the order the directory holds them.
class DiskFileSearch final : public FileSearch {
 public:
  int findFirst(std::string_view mask, std::string& name) override;
  int findNext(std::string& name) override;

 private:
  std::vector<std::string> names_;
  std::size_t next_ = 0;
  int endCode_ = 18;  // what the search reports after the last name
};

}  // namespace dorv
