/*
 * Turns errno values into DOS result codes and those codes into display texts, with no state.
 * Callers store and compare the codes, and need the text only for display.
 */
#include "terminal/dialogs/dos_error_text.h"

#include <cerrno>

namespace dorv {

std::string_view DosErrorText(int code) {
  switch (code) {
    case dosResult::fileNotFound: return "File Not Found";
    case dosResult::pathNotFound: return "Path Not Found";
    case dosResult::accessDenied: return "Access Denied";
    case dosResult::invalidHandle: return "Invalid Handle";
    case dosResult::notEnoughMemory: return "Not Enough Memory";
    case dosResult::invalidEnvironment: return "Invalid Environment";
    case dosResult::invalidFormat: return "Invalid Format";
    case dosResult::noMoreFiles: return "No More Files";
    // Code 0 has no case and ends here with the unknown codes, so this text alone does not prove
    // success.
    default: return "NO ERROR";
  }
}

int dosResultCode(int errnoValue) {
  switch (errnoValue) {
    case 0: return dosResult::ok;
    case ENOENT: return dosResult::fileNotFound;
    case ENOTDIR: return dosResult::pathNotFound;
    case EACCES:
    case EPERM: return dosResult::accessDenied;
    case EBADF: return dosResult::invalidHandle;
    case ENOMEM: return dosResult::notEnoughMemory;
    case E2BIG: return dosResult::invalidEnvironment;
    case ENOEXEC: return dosResult::invalidFormat;
    // EIO, for example, becomes 5. No errno value gives noMoreFiles; a directory search reports
    // that itself.
    default: return dosResult::accessDenied;
  }
}

}  // namespace dorv
