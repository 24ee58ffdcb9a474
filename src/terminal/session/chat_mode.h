// Chat mode: the screen split for a typed conversation with the board's operator. What
// arrives from the line shows on rows 1-14, what the user types shows on rows 16-24 and
// goes to the line at once, and row 15 says how to leave. Keys and received bytes are
// taken in turn, at most one of each a turn, until Esc.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc/speaker.h"
#include "shared/window/window_library.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/common/byte_sink.h"
#include "terminal/common/log_writer.h"

namespace dorv {

inline constexpr std::string_view chatBarText =
    "     Chat Mode - Press <ESC> To End.                                            ";
inline constexpr int bellHz = 1000;
inline constexpr int bellTicks = 4;
// How long an idle turn of chat mode may sleep; a byte or a key ends the sleep at once.
inline constexpr int chatIdleMillis = 50;

// The receive ring, read by chat mode itself while the main loop does not turn.
class ReceivedBytes {
 public:
  virtual ~ReceivedBytes() = default;
  virtual bool byteAvailable() = 0;
  // Only after byteAvailable returned true.
  virtual uint8_t receiveByte() = 0;
  // Throws away what the ring holds now; bytes still on their way are kept.
  virtual void discardWaiting() = 0;
  // Waits at most timeoutMillis, returning as soon as a byte is received or a key is
  // typed; never spins.
  virtual void waitForActivity(int timeoutMillis) = 0;
};

// The copies of what the screen showed: the capture file while it is on, and the back
// scroll. (Printer capture and the script's watchers are not fed in chat mode.)
class ChatCopies {
 public:
  virtual ~ChatCopies() = default;
  virtual void feedCopies(uint8_t shown) = 0;
};

class ChatMode {
 public:
  // soundsOn is the configuration record's flag, read at every bell.
  ChatMode(WindowLibrary& windows, ScreenWriter& writer, ReceivedBytes& received,
           ByteSink& line, ChatCopies& copies, LogWriter& log, Speaker& speaker, const bool& soundsOn)
      : windows_(windows),
        writer_(writer),
        received_(received),
        line_(line),
        copies_(copies),
        log_(log),
        speaker_(speaker),
        soundsOn_(soundsOn) {}

  // Runs until Esc; the screen, the window and the cursor are as they were afterwards,
  // and what the ring holds at the Esc is thrown away.
  void chatMode();

 private:
  struct Spot {
    int x = 1;
    int y = 1;
  };
  void enterArea(int top, int bottom, Spot spot);
  void show(uint8_t c);
  void bell();
  void typed(uint8_t key);

  WindowLibrary& windows_;
  ScreenWriter& writer_;
  ReceivedBytes& received_;
  ByteSink& line_;
  ChatCopies& copies_;
  LogWriter& log_;
  Speaker& speaker_;
  const bool& soundsOn_;
};

}  // namespace dorv
