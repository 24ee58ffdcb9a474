// A program delivered together with the running one (the terminal runs its
// configuration program this way): the file of that name in the running executable's
// directory when it is there and may be executed, else the bare name, which the runner
// searches on PATH.
#pragma once

#include <string>
#include <string_view>

namespace dorv {

// The directory of the running executable (/proc/self/exe), or empty when it cannot be
// told.
std::string runningExecutableDirectory();

std::string companionProgram(std::string_view name, const std::string& executableDirectory);
inline std::string companionProgram(std::string_view name) {
  return companionProgram(name, runningExecutableDirectory());
}

}  // namespace dorv
