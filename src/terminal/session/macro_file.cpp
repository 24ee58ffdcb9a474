/*
 * Moves the macro block between memory and disk as one whole record. Reading gathers the bytes in
 * a buffer of its own and copies them out only once all are there, so the caller gets either ten
 * empty slots or the full record. Writing leaves the file handling to the replacement routine.
 */
#include "terminal/session/macro_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/pc/file_names.h"
#include "platform/pc/file_replacement.h"

namespace dorv {

MacroReadResult readMacroFile(const std::string& directory, MacroBlock& block) {
  block.fill(0);
  MacroReadResult result;
  auto path = findFileNoCase(directory, macroFileName);
  if (!path) return result;
  // O_NONBLOCK: a pipe or device given this name must not hang start-up.
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return result;  // cannot be opened: as if missing
  MacroBlock bytes{};
  std::size_t got = 0;
  // A read may return fewer bytes than asked for, so it repeats until 2560 are in; anything after
  // them in the file is ignored.
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // End of file leaves error at 0, which is how macroReadReport tells a short file from a
      // failed read.
      if (n < 0) result.error = errno;
      break;
    }
  }
  ::close(fd);
  // A file of 2559 bytes ends here with bytesRead 2559, and so does a read error part way.
  if (got < bytes.size()) {
    result.status = MacroReadStatus::tooShort;
    result.bytesRead = got;
    return result;
  }
  block = bytes;
  result.status = MacroReadStatus::loaded;
  return result;
}

std::string macroReadReport(const MacroReadResult& result) {
  std::string report = "\nFatal - Error reading the macro file dorvterm.mac !!!\n\n";
  if (result.error != 0) {
    report += std::string("The file could not be read: ") + std::strerror(result.error) + "\n\n";
  } else {
    report += "It holds " + std::to_string(result.bytesRead) +
              " bytes; the ten macros need 2560. Save the macros again or remove the file.\n\n";
  }
  return report;
}


bool writeMacroFile(const std::string& directory, const MacroBlock& block) {
  const std::string path = existingOrNewFile(directory, macroFileName);
  return replaceFile(path, std::span<const uint8_t>(block), privateFileMode) == 0;
}

}  // namespace dorv
