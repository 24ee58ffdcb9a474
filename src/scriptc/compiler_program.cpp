/*
 * Carries one compile from the command line to the finished file: it forms both names, opens the
 * replacement, compiles the source into memory, and only then writes and commits the bytes. Every
 * error return comes before a successful commit, which is what keeps the previous compiled script
 * in place. Progress goes to one stream and failures to the other.
 */
#include "scriptc/compiler_program.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>

#include "platform/pc/cp437.h"
#include "platform/pc/file_names.h"
#include "platform/pc/file_replacement.h"
#include "scriptc/compile_error_reason.h"
#include "scriptc/source_compiler.h"

namespace dorv::scriptc {
namespace {

constexpr std::array<char, 4> spinnerCharacters{'\\', '-', '/', '|'};

// The argument with the extension appended, or the existing file whose name differs
// from that only in letter case.
std::string fileNamed(const std::string& argument, const char* extension) {
  std::string formed = argument + extension;
  // "logon/bbs" with ".SOR" splits into "logon/" and "bbs.SOR"; without a slash the directory is
  // empty.
  std::size_t slash = formed.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : formed.substr(0, slash + 1);
  std::optional<std::string> found = findFileNoCase(directory, formed.substr(directory.size()));
  if (!found) return formed;
  return directory + std::filesystem::path(*found).filename().string();
}

constexpr int failed = 1;

// The error code arrives by value, so output to the stream cannot change errno before it is turned
// into text.
int printReason(std::ostream& errors, const std::string& what, const std::string& path, int error) {
  errors << what << ' ' << path << " : " << std::strerror(error) << "\n\n" << std::flush;
  return failed;
}

}  // namespace

int runScriptCompiler(const std::vector<std::string>& arguments, std::ostream& console, std::ostream& errors) {
  console << '\n' << cp437ToUtf8("DorvTerm Script Compiler Ver 1.21\xE1 ") << "\n\n";
  if (arguments.size() != 1) {
    console << "\nTo Run Dorv Script Compiler Type:\n\nDorvSCom <source file name>\n\n";
    return 0;
  }
  const std::string& name = arguments[0];
  console << "Compiling " << name << "...\n" << std::flush;

  std::string sourcePath = fileNamed(name, ".SOR");
  struct stat sourceStatus {};
  // On Linux a directory can be opened for reading and fails only at the first read, so it is
  // caught here.
  if (::stat(sourcePath.c_str(), &sourceStatus) == 0 && S_ISDIR(sourceStatus.st_mode))
    return printReason(errors, "Can Not Open Source File", sourcePath, EISDIR);
  std::ifstream source(sourcePath, std::ios::binary);
  if (!source.is_open()) return printReason(errors, "Can Not Open Source File", sourcePath, errno);

  // The compiled script is written beside the old one and takes its place only when
  // whole: a failed compile or write leaves the last good script as it was.
  const std::string compiledPath = fileNamed(name, ".COD");
  FileReplacement compiled(compiledPath);
  if (int error = compiled.open()) return printReason(errors, "Can Not Create Compiled File", compiledPath, error);

  SourceReader reader(source);
  std::vector<uint8_t> code;
  std::size_t spinner = 0;
  std::optional<CompileFailure> failure = compileSource(reader, code, [&] {
    // The backspace puts the cursor back on the spinner character, so the next one overwrites it.
    console << spinnerCharacters[spinner] << '\b' << std::flush;
    spinner = (spinner + 1) % spinnerCharacters.size();
  });
  if (failure) {
    errors << "Error At Line #" << failure->lineNumber << " :\n\n" << cp437QuotedToUtf8(failure->lineText) << "\n\n"
           << cp437QuotedToUtf8(compileErrorReason(*failure)) << "\n\n" << std::flush;
    return failed;
  }
  // A read error ends the lines just as the end of the file does, so the compile can succeed on
  // part of a source. Without this test that partial script would replace the good one.
  if (reader.failed()) return printReason(errors, "Can Not Read Source File", sourcePath, EIO);
  int error = compiled.write(std::span<const uint8_t>(code));
  // Each step runs only if the one before returned 0, so error keeps the first failure and a
  // failed write is never committed.
  if (error == 0) error = compiled.finish();
  if (error == 0) error = compiled.commit();
  if (error != 0) return printReason(errors, "Can Not Write Compiled File", compiledPath, error);
  console << "Compilation Completed !\n";
  return 0;
}

}  // namespace dorv::scriptc
