#include "terminal/dialing/phone_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/pc/file_replacement.h"
#include "terminal/dialing/address_file.h"
#include "terminal/common/output_file.h"

namespace dorv {
namespace {



// Puts contents in the place of path as one whole; a new file is owner-only, since it
// holds passwords. A file that exists but may not be written is left alone.
bool replacePhoneFile(const std::string& path, const std::vector<uint8_t>& contents) {
  // Renaming a new file over an old one needs no write permission on the old one, so it is asked
  // for here. A missing file passes and is created.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return false;
  return replaceFile(path, std::span<const uint8_t>(contents), privateFileMode) == 0;
}

bool readWhole(const std::string& path, std::vector<uint8_t>& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  uint8_t buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal can interrupt the read before any byte arrives; that is no error, so the read is
    // tried again.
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
  // With records of 155 bytes entry 3 starts at 310. The copy checks no bounds, so bytes must
  // already hold number * dialEntrySize bytes.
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
  // Devices can be opened for reading and writing too, so the file type decides.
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
  readAddressFile(path, table);
  return PhoneFileRead::loaded;
}

bool writePhoneFile(const std::string& path, const DialTable& table) {
  std::vector<uint8_t> bytes(phoneFileSize);
  for (int n = 1; n <= dialLimit; ++n) putEntry(bytes, n, table.entry(n));
  if (!replacePhoneFile(path, bytes)) return false;
  return writeAddressFile(path, table);
}

bool writePhoneEntry(const std::string& path, int number, const DialEntry& entry) {
  if (number < 1 || number > dialLimit || !phoneFileOpens(path)) return false;
  std::vector<uint8_t> bytes;
  if (!readWhole(path, bytes)) return false;
  const auto end = static_cast<std::size_t>(number) * dialEntrySize;
  if (bytes.size() < end) bytes.resize(end);
  // The other entries' long numbers stay in the address file with the new one.
  DialTable others;
  if (bytes.size() >= phoneFileSize) {
    for (int n = 1; n <= dialLimit; ++n) {
      const auto at = static_cast<std::size_t>(n - 1) * dialEntrySize;
      others.entry(n) = DialEntry::decode(std::span<const uint8_t, dialEntrySize>(bytes.data() + at, dialEntrySize));
    }
    readAddressFile(path, others);
  }
  others.entry(number) = entry;
  putEntry(bytes, number, entry);
  if (!replacePhoneFile(path, bytes)) return false;
  return writeAddressFile(path, others);
}

}  // namespace dorv
