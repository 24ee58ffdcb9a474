#include "shared/config/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/pc/file_names.h"

namespace dorv {
namespace {

// Reads up to size bytes, riding over interrupted and partial reads.
ssize_t readFully(int fd, uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool writeFully(int fd, const uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

ConfigReadResult readConfigFile(const std::string& directory) {
  ConfigReadResult result;
  auto path = findFileNoCase(directory, configFileName);
  if (!path) {
    result.status = ConfigReadStatus::cannotOpen;
    result.error = ENOENT;
    return result;
  }
  // Non-blocking, so a pipe of that name cannot hang the start-up; a regular file reads
  // as ever.
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    result.status = ConfigReadStatus::cannotOpen;
    result.error = errno;
    return result;
  }
  ConfigBytes bytes{};
  ssize_t got = readFully(fd, bytes.data(), bytes.size());
  int readError = got < 0 ? errno : 0;
  ::close(fd);
  if (got != static_cast<ssize_t>(configRecordSize)) {
    result.status = ConfigReadStatus::cannotRead;
    result.error = readError;
    return result;
  }
  result.record = ConfigRecord::decode(bytes);
  result.status = result.record.versionMatches() ? ConfigReadStatus::ok : ConfigReadStatus::wrongVersion;
  return result;
}

// Writes the record into a new file beside the old one and renames it over, so a full
// disk or a failed write leaves the old settings whole instead of a cut-off record.
// A symbolic link, or a directory where no new file can be made, is written in place.
int writeConfigFile(const ConfigRecord& record, const std::string& directory) {
  ConfigRecord stored = record;
  stored.version = std::string(configVersion);
  ConfigBytes bytes = stored.encode();

  std::string path = existingOrNewFile(directory, configFileName);
  struct stat old{};
  bool exists = ::lstat(path.c_str(), &old) == 0;
  if (!exists || S_ISREG(old.st_mode)) {
    std::string temporary = path + ".XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd >= 0) {
      ::fchmod(fd, exists ? (old.st_mode & 07777) : 0644);
      bool written = writeFully(fd, bytes.data(), bytes.size());
      int error = written ? 0 : errno;
      if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
      }
      if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return 0;
      if (written) error = errno;
      ::unlink(temporary.c_str());
      return error;
    }
  }

  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  if (!writeFully(fd, bytes.data(), bytes.size())) {
    int error = errno;
    ::close(fd);
    return error;
  }
  if (::close(fd) != 0) return errno;
  return 0;
}

}  // namespace dorv
