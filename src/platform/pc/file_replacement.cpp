/*
 * Replaces a file by writing a temporary one next to it and renaming that over the target. The
 * calls must run in the order open(), write() any number of times, finish(), commit(), stopping at
 * the first error, as replaceFile() does. fd_ is open from open() to finish(), and temporary_ with
 * committed_ tells the destructor whether a file is left to remove.
 */
#include "platform/pc/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace dorv {

namespace {

// The file a path ends at once its symbolic links are followed; the path itself when
// nothing is there yet.
std::string fileBehind(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

}  // namespace

// Links are resolved once, here, because rename() would replace the link itself rather than the
// file it names.
FileReplacement::FileReplacement(std::string path, mode_t newFileMode)
    : target_(fileBehind(path)), newFileMode_(newFileMode) {}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty() && !committed_) ::unlink(temporary_.c_str());
}

int FileReplacement::open() {
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) return EISDIR;
  if (exists && !S_ISREG(old.st_mode)) return EINVAL;
  // The same directory keeps both names on one file system, which rename() requires.
  std::string pattern = target_ + ".XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // Both members are set before fchmod can fail, so the destructor still closes and removes the
  // file. mkostemp has put the real name into pattern.
  fd_ = fd;
  temporary_ = pattern;
  // mkostemp creates the file as 0600. fchmod is not subject to the umask, so 0644 comes out as
  // exactly 0644; the mask 07777 drops the file-type bits.
  if (::fchmod(fd_, exists ? (old.st_mode & 07777) : newFileMode_) != 0) return errno;
  return 0;
}

int FileReplacement::write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return EBADF;
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write() may take fewer bytes than asked, so the loop goes on from done; a call interrupted
    // by a signal is repeated.
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int FileReplacement::write(std::string_view text) {
  return write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

int FileReplacement::finish() {
  if (fd_ < 0) return EBADF;
  int error = ::fsync(fd_) == 0 ? 0 : errno;
  if (error == EINVAL || error == EROFS) error = 0;  // a file system that cannot sync
  // The file is closed even after a failed sync, and the first error is the one reported.
  if (::close(fd_) != 0 && error == 0) error = errno;
  // Cleared even when close fails, so the destructor does not close a number that may by then
  // belong to another file.
  fd_ = -1;
  return error;
}

int FileReplacement::commit() {
  // Refused before open() and while the file is still open. This shows only that it was closed, so
  // the caller must have seen finish() return 0.
  if (temporary_.empty() || fd_ >= 0) return EBADF;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return errno;
  committed_ = true;
  return 0;
}

int replaceFile(const std::string& path, std::span<const uint8_t> bytes, mode_t newFileMode) {
  FileReplacement replacement(path, newFileMode);
  int error = replacement.open();
  if (error == 0) error = replacement.write(bytes);
  if (error == 0) error = replacement.finish();
  if (error == 0) error = replacement.commit();
  return error;
}

int replaceFile(const std::string& path, std::string_view bytes, mode_t newFileMode) {
  return replaceFile(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                     newFileMode);
}

}  // namespace dorv
