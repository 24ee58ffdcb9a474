#include "terminal/dialing/phone_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "terminal/session/output_file.h"

namespace dorv {
namespace {

constexpr mode_t ownerOnly = S_IRUSR | S_IWUSR;

bool writeAll(int fd, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Puts contents in the place of path: written to a new file beside it, flushed, then
// renamed over it. A new file is owner-only; a replaced one keeps its permissions. A
// file that exists but may not be written is left alone.
bool replaceFile(const std::string& path, const std::vector<uint8_t>& contents) {
  struct stat old {};
  mode_t mode = ownerOnly;
  if (::stat(path.c_str(), &old) == 0) {
    if (::access(path.c_str(), W_OK) != 0) return false;
    mode = old.st_mode & 07777;
  }
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

bool readWhole(const std::string& path, std::vector<uint8_t>& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  uint8_t buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return n == 0;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
}

void putEntry(std::vector<uint8_t>& bytes, int number, const DialEntry& entry) {
  const DialEntryBytes record = entry.encode();
  const auto at = static_cast<std::size_t>(number - 1) * dialEntrySize;
  std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::string joinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '/' && path.back() != '\\' && path.back() != ':') path += '/';
  path += name;
  return path;
}

std::string phoneFilePath(std::string_view directory, std::string_view name) {
  std::string fileName(name);
  fileName += ".FON";
  return sessionFilePath(joinPath(directory, fileName));
}

bool phoneFileOpens(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

PhoneFileRead readPhoneFile(const std::string& path, DialTable& table) {
  if (!phoneFileOpens(path)) return PhoneFileRead::missing;
  std::vector<uint8_t> bytes;
  if (!readWhole(path, bytes) || bytes.size() < phoneFileSize) return PhoneFileRead::wrongFormat;
  for (int n = 1; n <= dialLimit; ++n) {
    const auto at = static_cast<std::size_t>(n - 1) * dialEntrySize;
    table.entry(n) = DialEntry::decode(std::span<const uint8_t, dialEntrySize>(bytes.data() + at, dialEntrySize));
  }
  return PhoneFileRead::loaded;
}

bool writePhoneFile(const std::string& path, const DialTable& table) {
  std::vector<uint8_t> bytes(phoneFileSize);
  for (int n = 1; n <= dialLimit; ++n) putEntry(bytes, n, table.entry(n));
  return replaceFile(path, bytes);
}

bool writePhoneEntry(const std::string& path, int number, const DialEntry& entry) {
  if (number < 1 || number > dialLimit || !phoneFileOpens(path)) return false;
  std::vector<uint8_t> bytes;
  if (!readWhole(path, bytes)) return false;
  const auto end = static_cast<std::size_t>(number) * dialEntrySize;
  if (bytes.size() < end) bytes.resize(end);
  putEntry(bytes, number, entry);
  return replaceFile(path, bytes);
}

}  // namespace dorv
