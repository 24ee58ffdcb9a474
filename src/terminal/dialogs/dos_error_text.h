// The operating system's result codes as short texts, and the codes this platform's
// errno values stand for.
#pragma once

#include <string_view>

namespace dorv {

namespace dosResult {
inline constexpr int ok = 0, fileNotFound = 2, pathNotFound = 3, accessDenied = 5, invalidHandle = 6,
                     notEnoughMemory = 8, invalidEnvironment = 10, invalidFormat = 11, noMoreFiles = 18;
}

// "NO ERROR" for 0 and for every code without a text of its own.
std::string_view DosErrorText(int code);

// The result code for an errno value. A failure without a code of its own counts as
// "Access Denied", so that no failure reads as "NO ERROR".
int dosResultCode(int errnoValue);

}  // namespace dorv
