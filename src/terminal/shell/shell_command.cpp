/*
 * Runs the command interpreter and hot-key programs from inside the terminal, saving the screen
 * before the child starts and restoring it afterwards. shellCommand shows the banner, logs the
 * departure and the return, and calls runSwapped, which picks disk or expanded memory by the
 * configured scheme and falls back to a plain run when swapping fails. The swap engine runs the
 * child itself, between swapping out and reading back. swapSchemeMenu sets the scheme that the
 * next shell reads.
 */
#include "terminal/shell/shell_command.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "terminal/dialogs/dos_error_text.h"

namespace dorv {

namespace {

constexpr uint8_t normalTextAttr = 0x07;

// Indexed by the scheme numbers below, so the two must keep the same order.
constexpr std::array<std::string_view, 5> schemeNames = {"No Swap", "Ems", "Disk", "Ems or Disk", "Disk or Ems"};
// The length of "Ems or Disk". The menu subtracts each name's length from it, so a longer name
// would make the unsigned result wrap round.
constexpr std::size_t longestSchemeName = 11;

namespace scheme {
constexpr uint8_t noSwap = 0, ems = 1, disk = 2, emsOrDisk = 3, diskOrEms = 4;
}

// Called only with a code other than ok; the default case stands for cannotClose.
std::string_view diskFailureText(int code) {
  switch (code) {
    case swapResult::cannotCreate: return "Can Not Create Swap File !";
    case swapResult::writeFailed: return "Error While Writing Swap File To Disk !";
    default: return "Can Not Close Swap File !";
  }
}

}  // namespace

std::string ShellCommands::swapFilePath() const {
  return (std::filesystem::path(startDirectory_.empty() ? "." : startDirectory_) / swapFileName).string();
}

ProgramLaunch ShellCommands::shellLaunch() const {
  ProgramLaunch launch = interpreterLaunch(environment_);
  launch.banner = "\n" + std::string(shellBanner) + "\n\n";
  return launch;
}

ProgramResult ShellCommands::runCommandInterpreter() { return runner_.run(shellLaunch()); }

// True means that the shell has already run and the buffers are back; false means that it has not
// run, and code says why.
bool ShellCommands::swapToDisk(int& code) {
  const ProgramLaunch launch = shellLaunch();
  ProgramResult ran;
  const std::string path = swapFilePath();
  try {
    code = swap_.swapToDisk(path, launch, ran);
  } catch (...) {
    ::unlink(path.c_str());
    // Passed on so that shellCommand can still log the return when the read-back fails.
    throw;
  }
  ::unlink(path.c_str());  // whatever the outcome; a failed delete is of no account
  return code == swapResult::ok;
}

bool ShellCommands::swapToEms(int& code) {
  const ProgramLaunch launch = shellLaunch();
  ProgramResult ran;
  code = swap_.swapToEms(launch, ran);
  return code == swapResult::ok;
}

// A successful swap returns at once, because the shell has then already run. Every other way out
// of the switch reaches the plain run at the end, so the user gets one shell in either case.
void ShellCommands::runSwapped() {
  int code = 0;
  switch (config_.swapScheme) {
    case scheme::ems:
      if (!swap_.emsPresent()) {
        windows_.showErrorBox("No Ems Driver Found !!!");
      } else if (swapToEms(code)) {
        return;
      } else {
        windows_.showErrorBox("Error While Swapping To Ems !");
      }
      break;
    case scheme::disk:
      if (swapToDisk(code)) return;
      windows_.showErrorBox(diskFailureText(code));
      break;
    case scheme::emsOrDisk:
      // Unlike the single schemes, the combined ones pass silently to the second medium and show a
      // box only when both have failed.
      if (swap_.emsPresent() && swapToEms(code)) return;
      if (swapToDisk(code)) return;
      windows_.showErrorBox("Can Not Swap To Ems or Disk !");
      break;
    case scheme::diskOrEms:
      if (swapToDisk(code)) return;
      if (swap_.emsPresent() && swapToEms(code)) return;
      windows_.showErrorBox("Can Not Swap To Disk or Ems !");
      break;
    // No Swap, and a number above 4, run the shell unswapped without a message.
    default:
      break;
  }
  runCommandInterpreter();
}

void ShellCommands::shellCommand() {
  Console& console = windows_.console();
  // Must come before the swap: the screen save levels are among the swapped buffers, so the copy
  // goes out with them and is back by the time restoreScreen needs it.
  windows_.saveScreen();
  console.window(1, 1, screenColumns, screenRows);
  console.setTextAttr(normalTextAttr);
  console.clrScr();
  console.write("\r\n");
  console.write(shellBanner);
  console.write("\r\n\r\n");
  log_.writeLogLine("Shelling To Dos");
  try {
    runSwapped();
  } catch (const SwapReadBackFailure&) {
    // The terminal cannot go on, but the log is not part of what was swapped out.
    log_.writeLogLine("Returning From Dos");
    throw;
  }
  console.setTextAttr(normalTextAttr);
  log_.writeLogLine("Returning From Dos");
  windows_.restoreScreen();
}

void ShellCommands::swapSchemeMenu() {
  const uint8_t remembered = config_.swapScheme;
  // A stored 9 would index past the five names, so it is shown as No Swap; Esc still leaves the 9
  // in the record.
  uint8_t shown = remembered < schemeNames.size() ? remembered : scheme::noSwap;
  windows_.hideCursor();
  PopupWindow window(windows_, 11, 11, 50, 17, "[ SWAP ]");
  const std::string prompt = "When Shell Swap To :";
  windows_.writeAt(3, 3, prompt, windows_.palette().normal());
  std::string help = "<";
  help += static_cast<char>(0x1A);
  help += "> <";
  help += static_cast<char>(0x1B);
  help += "> - Change  <Return> - Finish";
  windows_.writeAt(3, 5, help, windows_.palette().normal());
  // The prompt is 20 characters long and starts at column 3, so the name starts at column 24,
  // after one blank.
  const int nameX = 3 + static_cast<int>(prompt.size()) + 1;
  for (;;) {
    std::string name(schemeNames[shown]);
    windows_.writeAt(nameX, 3, name, windows_.palette().select());
    // Blanks wipe what a longer name left behind: "No Swap" after "Disk or Ems" needs 11 - 7 = 4.
    windows_.writeAt(nameX + static_cast<int>(name.size()), 3, std::string(longestSchemeName - name.size(), ' '),
                     windows_.palette().normal());
    const KeyWord key = windows_.keyboard().readKeyWord();
    if (key == keys::left || key == keys::right) {
      // Both arrows step forward, and from 4 the next is (4 + 1) % 5 = 0.
      shown = static_cast<uint8_t>((shown + 1) % schemeNames.size());
    } else if ((key & 0xFF) == 13) {
      config_.swapScheme = shown;
      break;
    } else if ((key & 0xFF) == 27) {
      config_.swapScheme = remembered;
      break;
    }
  }
  window.close();
  windows_.showCursor();
}

void ShellCommands::runHotKeyProgram(std::string_view commandLine) {
  Console& console = windows_.console();
  console.setTextAttr(normalTextAttr);
  windows_.saveScreen();
  ProgramLaunch launch = commandLineLaunch(commandLine, environment_, startDirectory_);
  launch.directory = startDirectory_;
  const ProgramResult result = runner_.run(launch);
  // Only a failed start is shown; how a started program ended is not looked at.
  if (!result.started) {
    windows_.hideCursor();
    PopupWindow window(windows_, 25, 7, 50, 13, "[ E R R O R ]");
    windows_.writeAt(3, 3, DosErrorText(dosResultCode(result.startErrno)), windows_.palette().normal());
    windows_.writeAt(3, 5, "<Esc> To Continue", windows_.palette().normal());
    windows_.waitForEsc();
    window.close();
    windows_.showCursor();
  }
  windows_.restoreScreen();
}

}  // namespace dorv
