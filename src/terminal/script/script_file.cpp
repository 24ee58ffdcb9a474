/*
 * Reads a compiled script from an open file whose position is moved by reads and jumps alike. The
 * first failed read or seek sets a flag that later jumps do not clear, so reading stays stopped
 * until open succeeds again.
 */
#include "terminal/script/script_file.h"

#include <sys/stat.h>

namespace dorv {

bool ScriptFile::open(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  file_.reset(file);
  // Only an ordinary file is a script (a directory opens too, but cannot be read).
  struct stat status {};
  // Checked on the open handle, so the file tested is the one read.
  if (::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
    file_.reset();
    return false;
  }
  failed_ = false;
  return true;
}

bool ScriptFile::readByte(uint8_t& byte) {
  if (failed_ || !file_) return false;
  const int c = std::fgetc(file_.get());
  if (c == EOF) {
    failed_ = true;
    return false;
  }
  byte = static_cast<uint8_t>(c);
  return true;
}

bool ScriptFile::readInstruction(ScriptInstruction& out) {
  return dorv::readInstruction([this](uint8_t& byte) { return readByte(byte); }, out);
}

void ScriptFile::jumpTo(uint32_t offset) {
  if (!file_) return;
  if (std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) failed_ = true;
}

}  // namespace dorv
