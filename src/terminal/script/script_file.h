// The open compiled script: read byte by byte, its read position being the
// instruction pointer. The bytes are untrusted: a read past the end of the file, or
// after a jump outside it, fails and reads nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "shared/script/compiled_script.h"

namespace dorv {

class ScriptFile {
 public:
  bool open(const std::string& path);
  void close() { file_.reset(); }
  bool isOpen() const { return file_ != nullptr; }

  // One instruction and its operand from the read position; false when the file ends
  // inside it or the read fails.
  bool readInstruction(ScriptInstruction& out);
  // Moves the read position to an offset from the start of the file. A position at or
  // past the end makes the next read fail.
  void jumpTo(uint32_t offset);

 private:
  bool readByte(uint8_t& byte);

  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  bool failed_ = false;
};

}  // namespace dorv
