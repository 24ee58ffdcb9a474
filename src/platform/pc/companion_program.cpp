/*
 * Finds a program that sits beside the running executable, falling back to its bare name.
 */
#include "platform/pc/companion_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace dorv {

std::string runningExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || self.empty()) return {};
  return self.parent_path().string();
}

std::string companionProgram(std::string_view name, const std::string& executableDirectory) {
  if (!executableDirectory.empty()) {
    const std::string beside = (std::filesystem::path(executableDirectory) / name).string();
    struct stat info {};
    // A directory can pass the X_OK test too, since there it means search permission, so the
    // regular-file check is needed as well. stat follows symbolic links, so a link to a program
    // counts.
    if (::stat(beside.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(beside.c_str(), X_OK) == 0)
      return beside;
  }
  return std::string(name);
}

}  // namespace dorv
