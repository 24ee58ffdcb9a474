#include "scriptc/compiler_program.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/pc/cp437.h"
#include "platform/pc/file_names.h"
#include "scriptc/source_compiler.h"

namespace dorv::scriptc {
namespace {

constexpr std::array<char, 4> spinnerCharacters{'\\', '-', '/', '|'};

// Owns the compiled file while it is written; a run that does not complete it
// deletes it, so no partial script is ever left for the terminal to run.
class CompiledFile {
 public:
  explicit CompiledFile(std::string path) : path_(std::move(path)) {}
  ~CompiledFile() { discard(); }
  CompiledFile(const CompiledFile&) = delete;
  CompiledFile& operator=(const CompiledFile&) = delete;

  bool create() {
    file_ = std::fopen(path_.c_str(), "wb");
    created_ = file_ != nullptr;
    return created_;
  }
  // Writes the bytes and closes the file; false (errno set) when either fails.
  bool writeAndClose(const std::vector<uint8_t>& code) {
    bool written = std::fwrite(code.data(), 1, code.size(), file_) == code.size();
    int writeError = errno;
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written) errno = writeError;
    complete_ = written && closed;
    return complete_;
  }
  // Closes and deletes the file unless it was completed.
  void discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (created_ && !complete_) std::remove(path_.c_str());
    created_ = false;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool created_ = false;
  bool complete_ = false;
};

// The argument with the extension appended, or the existing file whose name differs
// from that only in letter case.
std::string fileNamed(const std::string& argument, const char* extension) {
  std::string formed = argument + extension;
  std::size_t slash = formed.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : formed.substr(0, slash + 1);
  std::optional<std::string> found = findFileNoCase(directory, formed.substr(directory.size()));
  if (!found) return formed;
  return directory + std::filesystem::path(*found).filename().string();
}

void printReason(std::ostream& console, const std::string& what, const std::string& path, int error) {
  console << what << ' ' << path << " : " << std::strerror(error) << "\n\n";
}

}  // namespace

int runScriptCompiler(const std::vector<std::string>& arguments, std::ostream& console) {
  console << '\n' << cp437ToUtf8("DorvTerm Script Compiler Ver 1.21\xE1 ") << "\n\n";
  if (arguments.size() != 1) {
    console << "\nTo Run Dorv Script Compiler Type:\n\nDorvSCom <source file name>\n\n";
    return 0;
  }
  const std::string& name = arguments[0];
  console << "Compiling " << name << "...\n" << std::flush;

  std::string sourcePath = fileNamed(name, ".SOR");
  struct stat sourceStatus {};
  if (::stat(sourcePath.c_str(), &sourceStatus) == 0 && S_ISDIR(sourceStatus.st_mode)) {
    printReason(console, "Can Not Open Source File", sourcePath, EISDIR);
    return 0;
  }
  std::ifstream source(sourcePath, std::ios::binary);
  if (!source.is_open()) {
    printReason(console, "Can Not Open Source File", sourcePath, errno);
    return 0;
  }

  CompiledFile compiled(fileNamed(name, ".COD"));
  if (!compiled.create()) {
    printReason(console, "Can Not Create Compiled File", compiled.path(), errno);
    return 0;
  }

  SourceReader reader(source);
  std::vector<uint8_t> code;
  std::size_t spinner = 0;
  std::optional<CompileFailure> failure = compileSource(reader, code, [&] {
    console << spinnerCharacters[spinner] << '\b' << std::flush;
    spinner = (spinner + 1) % spinnerCharacters.size();
  });
  if (failure) {
    compiled.discard();
    console << "Error At Line #" << failure->lineNumber << " :\n\n"
            << cp437QuotedToUtf8(failure->lineText) << "\n\n";
    return 0;
  }
  if (reader.failed()) {
    compiled.discard();
    printReason(console, "Can Not Read Source File", sourcePath, EIO);
    return 0;
  }
  if (!compiled.writeAndClose(code)) {
    int error = errno;
    compiled.discard();
    printReason(console, "Can Not Write Compiled File", compiled.path(), error);
    return 0;
  }
  console << "Compilation Completed !\n";
  return 0;
}

}  // namespace dorv::scriptc
