#include "shared/config/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/pc/file_names.h"
#include "platform/pc/file_replacement.h"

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

// The record goes to a new file beside the old one, renamed over it once written, so a
// full disk or a failed write leaves the old settings whole instead of a cut-off
// record. Where no new file can be made the save is refused: the old file is never
// rewritten in place.
int writeConfigFile(const ConfigRecord& record, const std::string& directory) {
  ConfigRecord stored = record;
  stored.version = std::string(configVersion);
  const ConfigBytes bytes = stored.encode();
  return replaceFile(existingOrNewFile(directory, configFileName), std::span<const uint8_t>(bytes));
}

}  // namespace dorv
