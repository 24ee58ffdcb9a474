// The terminal's own window while a transfer program runs: the program's command, the file
// and the progress it reports on its terminal, and the time since it started. The
// window watches the program until it ends and ends it early on Esc or Alt-H, on 10 s
// without a byte from the far end for a receiving program, and on the loss of the
// carrier: the program is signalled to stop, and killed if it has not after a moment.
// Every other key is typed on the program's terminal (Ctrl-C interrupts it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/program_runner.h"
#include "shared/window/window_library.h"
#include "terminal/transfer/transfer_line.h"
#include "terminal/transfer/transfer_progress.h"

namespace dorv {

enum class TransferEnd {
  programEnded,  // by itself
  aborted,       // Esc or Alt-H
  silence,       // a receiving program heard nothing for silenceMillis
  carrierLost,
};

class TransferWindow {
 public:
  static constexpr int64_t silenceMillis = 10'000;
  // Between asking the program to stop and killing it.
  static constexpr int64_t stopTicks = 18;
  static constexpr int x1 = 8, y1 = 8, x2 = 73, y2 = 16;

  // Opens the window over the screen; it closes when the object goes.
  TransferWindow(WindowLibrary& windows, std::string_view command);

  // Watches until the program has ended (after being stopped, when it was); returns why.
  TransferEnd watch(WatchedProgram& program, TransferLine& line, bool receiving);

 private:
  void draw(int64_t elapsedMillis);
  void writeField(int row, std::string_view text);
  // Asks the program to stop, waits up to stopTicks, then kills it and waits for its end.
  void stop(WatchedProgram& program);

  WindowLibrary& windows_;
  PopupWindow popup_;
  std::string programName_;
  TransferProgress progress_;
  int64_t startedAt_;
};

}  // namespace dorv
