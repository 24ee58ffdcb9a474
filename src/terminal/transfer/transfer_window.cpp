/*
 * Shows a running transfer program and decides when to end it early. watch() loops once a tick: it
 * feeds the program's output to progress_, redraws, passes keys on, and checks the carrier and the
 * silence timer. When a reason to end turns up, stop() brings the program down before watch()
 * returns that reason.
 */
#include "terminal/transfer/transfer_window.h"

#include <signal.h>

#include <cstdio>

#include "platform/pc/keyboard.h"
#include "platform/pc/scan_codes.h"

namespace dorv {

namespace {

constexpr int textX = 3;
// The window is 73 - 8 + 1 = 66 columns wide; three off each side leave 60.
constexpr std::size_t textWidth = TransferWindow::x2 - TransferWindow::x1 - 2 * textX + 1;
constexpr int programRow = 3, fileRow = 4, progressRow = 5, elapsedRow = 6, helpRow = 8;

std::string clockText(int64_t millis) {
  // 3,725,000 ms is 3725 s, shown as 01:02:05; the hours wrap to 00 at 100.
  const int64_t seconds = millis / 1000;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 100),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

bool endsTransfer(KeyWord key) { return (key & 0xFF) == 27 || key == keys::alt(scan::altH); }

}  // namespace

TransferWindow::TransferWindow(WindowLibrary& windows, std::string_view command)
    : windows_(windows),
      popup_(windows, x1, y1, x2, y2, "[ TRANSFER ]"),
      programName_(command),
      startedAt_(windows.clock().nowMillis()) {
  writeField(helpRow, "<Esc> Abort Transfer");
  draw(0);
}

void TransferWindow::writeField(int row, std::string_view text) {
  // Cut and padded to the full width, so a shorter text wipes out the longer one drawn before it.
  std::string shown(text.substr(0, textWidth));
  shown.resize(textWidth, ' ');
  windows_.writeAt(textX, row, shown, windows_.palette().normal());
}

void TransferWindow::draw(int64_t elapsedMillis) {
  writeField(programRow, "Program : " + programName_);
  writeField(fileRow, "File    : " + progress_.file());
  writeField(progressRow, progress_.latest());
  writeField(elapsedRow, "Elapsed : " + clockText(elapsedMillis));
}

void TransferWindow::stop(WatchedProgram& program) {
  program.signal(SIGTERM);
  for (int64_t tick = 0; tick < stopTicks; ++tick) {
    // Output is still collected while waiting, so the program's last words reach the window.
    progress_.take(program.takeOutput());
    if (program.ended()) return;
    draw(windows_.clock().nowMillis() - startedAt_);
    windows_.pauseTicks(1);
  }
  // SIGKILL cannot be caught or ignored, so the wait below needs no limit of its own.
  program.signal(SIGKILL);
  while (!program.ended()) windows_.pauseTicks(1);
}

TransferEnd TransferWindow::watch(WatchedProgram& program, TransferLine& line, bool receiving) {
  Clock& clock = windows_.clock();
  Keyboard& keyboard = windows_.keyboard();
  // A call that was never up has no carrier to lose (a cable without modem lines, a
  // program that talks to the modem itself).
  const bool carrierAtStart = line.carrier();
  std::optional<uint64_t> heard = line.received();
  int64_t heardAt = clock.nowMillis();
  for (;;) {
    progress_.take(program.takeOutput());
    // Tested before the other reasons, so a program that has finished by itself is not reported as
    // aborted or cut off.
    if (program.ended()) return TransferEnd::programEnded;
    const int64_t now = clock.nowMillis();
    draw(now - startedAt_);

    std::optional<TransferEnd> end;
    // Stops reading at the key that ends the transfer; keys behind it stay unread.
    while (!end && keyboard.keyPressed()) {
      const KeyWord key = keyboard.readKeyWord();
      if (endsTransfer(key)) {
        end = TransferEnd::aborted;
      } else if ((key & 0xFF) != 0) {
        const char typed = static_cast<char>(key & 0xFF);
        program.type(std::string_view(&typed, 1));
      }
    }
    if (!end && carrierAtStart && !line.carrier()) end = TransferEnd::carrierLost;
    // A change in the count restarts the timer: with the last byte noticed at 4,000 ms, silence is
    // declared from 14,000 ms. Without a count, heard stays empty and the timer never fires.
    if (const std::optional<uint64_t> count = line.received(); count != heard) {
      heard = count;
      heardAt = now;
    }
    if (!end && receiving && heard && now - heardAt >= silenceMillis) end = TransferEnd::silence;
    if (end) {
      stop(program);
      return *end;
    }
    windows_.pauseTicks(1);
  }
}

}  // namespace dorv
