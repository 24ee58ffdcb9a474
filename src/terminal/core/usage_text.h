// What `dorvterm --help` prints: the command line and the files the terminal reads.
#pragma once

#include <string>
#include <string_view>

namespace dorv {

std::string dorvtermUsage();

// True for the arguments that ask for it: "--help" and "-h".
bool asksForUsage(std::string_view argument);

}  // namespace dorv
