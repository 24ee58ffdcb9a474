// A file rewritten whole or not at all. The new contents go to a temporary file beside
// the old one, which is renamed over it only once every byte is written and on disk, so
// a full disk, a file-size limit or a crash leaves the old file as it was. A file that
// exists keeps its mode; a new one gets the mode asked for. A symbolic link keeps
// pointing where it did: the file it names is the one replaced.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dorv {

// The mode of a new file that holds what a session said or typed (the log, the capture
// file, screen images, phone lists with their passwords): its owner's alone, as shells
// keep their history. A file that exists keeps the mode it has.
inline constexpr mode_t privateFileMode = 0600;

class FileReplacement {
 public:
  explicit FileReplacement(std::string path, mode_t newFileMode = 0644);
  ~FileReplacement();  // removes the temporary file unless it was committed
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Each returns 0 or the errno of what failed; after a failure only the destructor
  // is left to call. open() makes the temporary file: it fails (and nothing is written
  // anywhere) when none can be made beside the file, or when the path names something
  // other than a regular file.
  int open();
  int write(std::span<const uint8_t> bytes);
  int write(std::string_view text);
  // Writes the temporary file to disk and closes it.
  int finish();
  // Renames the finished file into place.
  int commit();

  const std::string& path() const { return target_; }

 private:
  std::string target_;
  mode_t newFileMode_;
  std::string temporary_;
  int fd_ = -1;
  bool committed_ = false;
};

// The whole replacement of path by bytes; 0 or the errno of the step that failed.
int replaceFile(const std::string& path, std::span<const uint8_t> bytes, mode_t newFileMode = 0644);
int replaceFile(const std::string& path, std::string_view bytes, mode_t newFileMode = 0644);

}  // namespace dorv
