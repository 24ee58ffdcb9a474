/*
 * Chooses a protocol entry from the menu, a script's name or an automatic start, builds the
 * argument text and runs the entry's program over the line. runTransferProgram borrows the screen
 * and the line in a fixed order: save the screen, lend the line, start and watch the program, take
 * the line back, then restore the screen. The reason the watch returns decides whether the far end
 * gets the cancel and what is logged. The menu's Ascii upload goes to asciiUpload_ and bypasses
 * that path.
 */
#include "terminal/transfer/transfer_programs.h"

#include <vector>

#include "terminal/dialogs/dos_error_text.h"
#include "terminal/transfer/transfer_sound.h"
#include "terminal/transfer/transfer_window.h"
#include "platform/pc/cp437.h"

namespace dorv {

namespace {

void replaceAll(std::string& text, std::string_view marker, const std::string& value) {
  // Each pass starts again from the front, until no marker is left; a value that
  // held the marker itself would never end, and neither a number can.
  for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker))
    text.replace(at, marker.size(), value);
}

}  // namespace

std::string substituteTransferMarkers(std::string arguments, int comPort, int baudRate) {
  // With port 2 and speed 9600, "-p *>PORT -b *>BAUD" becomes "-p 2 -b 9600".
  replaceAll(arguments, "*>PORT", std::to_string(comPort));
  replaceAll(arguments, "*>BAUD", std::to_string(baudRate));
  return arguments;
}

void TransferPrograms::runTransferProgram(std::string_view program, std::string_view arguments,
                                          TransferDirection direction) {
  Screen& screen = windows_.screen();
  Console& console = windows_.console();
  // Read before the window change and the clear below, which can move the cursor; the values go
  // back once the screen is restored.
  const int column = screen.cursorColumn, row = screen.cursorRow;
  const uint16_t shape = screen.cursorShape;
  console.window(1, 1, screenColumns, screenRows);
  const std::string tail = substituteTransferMarkers(std::string(arguments), config_.comPort, config_.baudRate);

  windows_.saveScreen();
  console.clrScr();
  windows_.hideCursor();
  ProgramLaunch launch = programLaunch(program, tail, environment_, startDirectory_);
  // Lent before the start, because the launch record must already carry the descriptor for both
  // input and output.
  const int fd = line_.lend();
  launch.inputFd = fd;
  launch.outputFd = fd;
  ProgramResult result;
  // Stays programEnded when the start fails, so neither the cancel nor the "Aborted" line goes out
  // for a program that never ran.
  TransferEnd end = TransferEnd::programEnded;
  if (std::unique_ptr<WatchedProgram> running = runner_.start(launch, result)) {
    // The whole command, so that a program run through another (env rz) is named.
    const std::string command = tail.empty() ? std::string(program) : std::string(program) + " " + tail;
    TransferWindow window(windows_, command);
    end = window.watch(*running, line_, direction == TransferDirection::download);
    result = running->result();
  }
  // Runs after a failed start too, to pair with lend(), and before send(), which is meant for a
  // line already taken back.
  line_.takeBack();
  // Over a call that is still up the far end is told the transfer is over; what the
  // program received stays where it put it.
  if (end == TransferEnd::aborted || end == TransferEnd::silence) line_.send(protocolCancel);
  // Covers a lost carrier as well, which gets no cancel above because the call is gone.
  if (end != TransferEnd::programEnded) log_.writeLogLine(std::string(abortedLogLine));
  if (result.started) log_.writeLogLine("Returning From Transfer With Errorlevel: " + std::to_string(result.exitCode));
  if (config_.soundsOn) playTransferEndSound(speaker_);

  screen.cursorShape = shape;
  windows_.restoreScreen();
  screen.cursorColumn = column;
  screen.cursorRow = row;
  // Waits for the restored screen, so the box opens over the terminal's own text.
  if (!result.started) windows_.showErrorBox(DosErrorText(dosResultCode(result.startErrno)));
}

void TransferPrograms::transferMenu(TransferDirection direction) {
  const bool upload = direction == TransferDirection::upload;
  // Maps menu positions to protocol slots, since slots without a name or program are left out.
  // With only slots 1 and 4 filled, the menu numbers them 1 and 2, and choice 2 reads slots[1],
  // which is 4, so protocols[3].
  std::vector<int> slots;
  for (int slot = 1; slot <= static_cast<int>(protocolCount); ++slot) {
    const ProtocolEntry& entry = config_.protocols[static_cast<std::size_t>(slot - 1)];
    if (!entry.name.empty() && !entry.execFile.empty()) slots.push_back(slot);
  }
  const int k = static_cast<int>(slots.size());
  MenuItems items;
  for (int i = 0; i < k; ++i)
    items[static_cast<std::size_t>(i)] =
        std::to_string(i + 1) + ". " + config_.protocols[static_cast<std::size_t>(slots[static_cast<std::size_t>(i)] - 1)].name;
  int count = k;
  if (upload) items[static_cast<std::size_t>(count++)] = "A. Ascii";

  windows_.hideCursor();
  int choice = 0;
  {
    PopupWindow window(windows_, 25, 6, 55, k + 14, upload ? "[ UPLOAD ]" : "[ DOWNLOAD ]");
    const std::string heading = upload ? "UpLoad Using Protocol:" : "DownLoad Using Protocol:";
    const uint8_t attr = windows_.palette().normal();
    windows_.writeAt(4, 3, heading, attr);
    windows_.writeAt(4, 4, std::string(heading.size(), static_cast<char>(frame::horizontal)), attr);
    windows_.writeAt(4, 7 + count, "<Esc> To Cancel", attr);
    // Only a download with no usable protocol has nothing to list; choice then stays 0 and the
    // method returns below.
    if (count == 0) {
      windows_.waitForEsc();
    } else {
      windows_.console().window(26, 9, screenColumns, screenRows);
      choice = 1;
      windows_.menuSelect(1, items, count, true, false, choice);
    }
    window.close();
  }
  windows_.showCursor();
  if (choice == 0) return;

  std::string parameters;
  {
    PopupWindow window(windows_, 3, 12, 73, 16, "[ PARAMETERS ]");
    const std::string prompt = "Enter Parameters - FileNames:";
    windows_.writeAt(3, 3, prompt, windows_.palette().normal());
    // The prompt is 29 characters long, so typing starts at column 33 and the field is 71 - 4 - 29
    // - 1 = 37 wide, ending at column 69.
    windows_.console().gotoXY(3 + static_cast<int>(prompt.size()) + 1, 3);
    widgets_.EditLine(127, 71 - 4 - static_cast<int>(prompt.size()) - 1, CharSet::printable(), parameters);
    window.close();
    if (widgets_.editEscaped()) return;
  }

  // Ascii is the last item of an upload, so its number equals count. It has no element in slots
  // and must be told apart before slots is indexed.
  const bool ascii = upload && choice == count;
  const std::string name =
      ascii ? std::string("Ascii") : config_.protocols[static_cast<std::size_t>(slots[static_cast<std::size_t>(choice - 1)] - 1)].name;
  log_.writeLogLine("Executing " + name + (upload ? " Upload" : " DownLoad"));
  log_.writeLogLine(parameters.empty() ? std::string("No Parameters") : "Parameters: " + parameters);
  if (ascii) {
    asciiUpload_.startAsciiUpload(parameters);
    return;
  }
  const ProtocolEntry& entry = config_.protocols[static_cast<std::size_t>(slots[static_cast<std::size_t>(choice - 1)] - 1)];
  runTransferProgram(entry.execFile, (upload ? entry.uploadCommand : entry.downloadCommand) + " " + parameters,
                     direction);
}

void TransferPrograms::scriptTransfer(TransferDirection direction, std::string_view protocolName,
                                      std::string_view fileNames) {
  // An empty name would match the first unnamed slot, so it stops here.
  if (protocolName.empty()) return;
  const std::string wanted = upperLetters(protocolName);
  for (const ProtocolEntry& entry : config_.protocols) {
    if (upperLetters(entry.name) != wanted) continue;
    // The first entry of that name decides: without a program the transfer is dropped, even if a
    // later slot has the same name.
    if (entry.execFile.empty()) return;
    const std::string& command = direction == TransferDirection::upload ? entry.uploadCommand : entry.downloadCommand;
    runTransferProgram(entry.execFile, command + " " + std::string(fileNames), direction);
    return;
  }
}

void TransferPrograms::automaticDownload(int slot) {
  // Slots count from 1, so the range is checked before slot - 1 becomes an index.
  if (!config_.autoDownloads || slot < 1 || slot > static_cast<int>(protocolCount)) return;
  const ProtocolEntry& entry = config_.protocols[static_cast<std::size_t>(slot - 1)];
  log_.writeLogLine("Automatic Download - " + entry.name + " Protocol");
  if (!entry.execFile.empty()) runTransferProgram(entry.execFile, entry.downloadCommand, TransferDirection::download);
}

}  // namespace dorv
