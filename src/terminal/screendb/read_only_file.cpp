#include "terminal/screendb/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/pc/file_names.h"

namespace dorv {

ReadOnlyFile::~ReadOnlyFile() { close(); }

bool ReadOnlyFile::open(const std::string& path) {
  close();
  auto slash = path.rfind('/');
  auto found = slash == std::string::npos ? findFileNoCase("", path)
                                          : findFileNoCase(path.substr(0, slash + 1), path.substr(slash + 1));
  if (!found) return false;
  // Non-blocking, so that a pipe given the database's name cannot hang the lookup
  // before it is refused below; reads of an ordinary file are not affected.
  int fd = ::open(found->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<uint64_t>(st.st_size);
  return true;
}

bool ReadOnlyFile::close() {
  if (fd_ < 0) return true;
  int fd = fd_;
  fd_ = -1;
  size_ = 0;
  return ::close(fd) == 0;
}

bool ReadOnlyFile::readAt(uint64_t offset, std::span<uint8_t> out) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace dorv
