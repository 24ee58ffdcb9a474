// The receive chain: the stages every byte taken from the line travels, in order. The
// serial driver has already applied the incoming translation table and XON/XOFF before
// it hands a byte over; here follow the automatic-download watchers, the chat watchers,
// the fast-menu detector (only while a database is chosen), the bell, the port's line
// options (its line-end map and the screen's time stamps, passed by while both are off),
// the screen writer and the copies of what was shown. Each stage is a plain object
// called directly, so the per-byte path is a run of inlined calls.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <cstdint>
#include <string_view>

#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/speaker.h"
#include "shared/config/config_record.h"
#include "terminal/ansi/music_player.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/core/line_end_map.h"
#include "terminal/core/stream_watchers.h"
#include "terminal/core/terminal_state.h"
#include "terminal/screendb/fast_menus.h"
#include "terminal/script/script_runner.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/session/back_scroll.h"
#include "terminal/common/call_state.h"
#include "terminal/session/capture_file.h"
#include "terminal/session/printer_capture.h"

namespace dorv {

// Where a completed automatic-download start string goes (the protocol 1..8); the
// transfer that starts may take the bytes still waiting (Terminal::takeReceivedWaiting).
class AutomaticDownload {
 public:
  virtual ~AutomaticDownload() = default;
  virtual void startDownload(int protocol) = 0;
};

// Every character the screen writer showed, copied in this order: the script watchers,
// the printer capture, the capture file, the back scroll. Each copy is a member called
// from take. Chat mode feeds only the capture file and the back scroll.
class ShownCopies {
 public:
  ShownCopies(const ConfigRecord& config, ScriptRunner& script, PrinterCapture& printer, CaptureFile& capture,
              BackScroll& backScroll)
      : config_(config), script_(script), printer_(printer), capture_(capture), backScroll_(backScroll) {}

  void take(uint8_t shown) {
    script_.scriptOnText(shown);
    if (printer_.printerCaptureOn()) printer_.printByte(shown);
    if (config_.captureOn) capture_.captureByte(shown);
    backScroll_.recordBackScroll(shown);
  }
  // A run of plain glyphs the screen writer is to show: the script watchers take it
  // first, as far as the glyph that ends a wait; returns how many of it they took,
  // which is all the writer may show before the script's next step.
  std::size_t scriptTakes(std::span<const uint8_t> glyphs) { return script_.scriptOnText(glyphs); }
  // The same glyphs once shown, to the other copies with one call each.
  void takeShown(std::span<const uint8_t> glyphs) {
    if (printer_.printerCaptureOn()) printer_.printBytes(glyphs);
    if (config_.captureOn) capture_.captureBytes(glyphs.data(), glyphs.size());
    backScroll_.recordGlyphs(glyphs.data(), glyphs.size());
  }
  void takeFromChat(uint8_t shown) {
    if (config_.captureOn) capture_.captureByte(shown);
    backScroll_.recordBackScroll(shown);
  }
  // Text the terminal itself put on the screen between received characters (a time
  // stamp): the back scroll keeps what the screen showed; scripts, the printer and the
  // capture file get only what was received.
  void takeOwnText(std::string_view text) {
    for (char c : text) backScroll_.recordBackScroll(static_cast<uint8_t>(c));
  }

 private:
  const ConfigRecord& config_;
  ScriptRunner& script_;
  PrinterCapture& printer_;
  CaptureFile& capture_;
  BackScroll& backScroll_;
};

// The automatic-download and chat watchers. A byte that is not the first byte of a
// watched string, while no watcher is part-way through its string, cannot change a
// watcher, so it passes them by. A completed start string starts its download when the
// line has a carrier at that moment: the loop's online flag follows the carrier only at
// its next poll, and a board's transfer often begins in the call's first half second.
class StringWatchers {
 public:
  StringWatchers(ConfigRecord& config, TerminalState& state, SerialDriver& driver, Console& console,
                 ScreenWriter& writer, AutomaticDownload* download)
      : config_(config),
        state_(state),
        driver_(driver),
        console_(console),
        writer_(writer),
        download_(download),
        autoWatch_(config, state.autoMatchPos),
        chatWatch_(config, state.chatMatchPos) {}

  // Takes one byte; a completed chat string turns it into 255.
  void take(uint8_t& byte) {
    if (partial_ || firstBytes_[byte]) [[unlikely]]
      watch(byte);
  }
  // True when no byte can change a watcher but the first byte of a watched string.
  bool idle() const { return !partial_; }
  const std::array<bool, 256>& firstBytes() const { return firstBytes_; }
  // Converts the record's start strings (at start-up and after each reload).
  void prepareAutoDownloadStrings() { autoWatch_.prepareAutoDownloadStrings(); }
  // After the record's chat or start strings changed (the latter already prepared).
  void watchedStringsChanged();

 private:
  void watch(uint8_t& byte);
  void chatStringComplete(int slot);

  ConfigRecord& config_;
  TerminalState& state_;
  SerialDriver& driver_;
  Console& console_;
  ScreenWriter& writer_;
  AutomaticDownload* download_;
  AutoDownloadWatch autoWatch_;
  ChatWatch chatWatch_;
  std::array<bool, 256> firstBytes_{};  // the first byte of every watched string
  bool partial_ = false;                // some watcher is part-way through its string
};

class ReceiveChain {
 public:
  ReceiveChain(const ConfigRecord& config, const CallState& call, Speaker& speaker, StringWatchers& watchers,
               FastMenus& fastMenus, ScreenWriter& writer, ShownCopies& copies, Console& console,
               const Clock& clock, MusicPlayer& music)
      : config_(config),
        call_(call),
        speaker_(speaker),
        watchers_(watchers),
        fastMenus_(fastMenus),
        writer_(writer),
        copies_(copies),
        console_(console),
        clock_(clock),
        music_(music) {}

  static constexpr uint8_t bell = 7;
  static constexpr int bellHz = 1000;
  static constexpr int bellTicks = 4;
  // Bytes below it are control characters to some stage (the bell, the back scroll).
  static constexpr uint8_t firstGlyph = 32;

  [[gnu::always_inline]] void take(uint8_t byte) {
    watchers_.take(byte);
    if (!call_.bbsName.empty()) fastMenus_.feedReceived(byte);
    if (byte == bell && config_.soundsOn) [[unlikely]]
      speaker_.tone(bellHz, bellTicks);
    if (lineOptionsOn_) [[unlikely]] {
      takeWithLineOptions(byte);
      return;
    }
    show(byte);
  }

  // How many of the bytes, from the first and at most max, are plain glyphs for every
  // stage: no watcher's first byte while none is part-way, no control, no bell, all
  // of them before the window's right edge. While a fast-menu database is chosen or a
  // line option is on, every byte goes through take.
  std::size_t plainRun(const uint8_t* bytes, std::size_t max) const {
    if (lineOptionsOn_ || !call_.bbsName.empty() || !watchers_.idle()) return 0;
    const std::size_t room = std::min(max, writer_.glyphRoom());
    const std::array<bool, 256>& watched = watchers_.firstBytes();
    std::size_t n = 0;
    while (n < room && bytes[n] >= firstGlyph && !watched[bytes[n]] &&
           ScreenWriter::charKinds[bytes[n]] == ScreenWriter::plainChar)
      ++n;
    return n;
  }
  // Takes plainRun's bytes as take would one by one; returns how many it took, fewer
  // when a script's wait ended at one of them (the script's next step comes before
  // the bytes after it).
  std::size_t takeRun(const uint8_t* bytes, std::size_t count) {
    const std::span<const uint8_t> run(bytes, copies_.scriptTakes({bytes, count}));
    writer_.writeGlyphs(run);
    copies_.takeShown(run);
    return run.size();
  }

  // The port's line options.
  void setLineEnds(ReceivedLineEnd receivedCr, ReceivedLineEnd receivedLf);
  const LineEndMap& lineEnds() const { return lineEnds_; }
  // A time stamp on the screen before each received line.
  void setScreenTimeStamps(bool on);
  bool screenTimeStamps() const { return screenStamps_; }
  bool lineOptionsOn() const { return lineOptionsOn_; }

 private:
  [[gnu::always_inline]] void show(uint8_t byte) {
    const WriteOutcome written = writer_.writeReceived(byte);
    if (written.charShown) copies_.take(written.shownChar);
    if (written.musicEnded) [[unlikely]]
      music_.play(writer_.music());
  }
  void takeWithLineOptions(uint8_t byte);
  void showOnLine(uint8_t byte);
  void optionsChanged() { lineOptionsOn_ = lineEnds_.active() || screenStamps_; }

  const ConfigRecord& config_;
  const CallState& call_;
  Speaker& speaker_;
  StringWatchers& watchers_;
  FastMenus& fastMenus_;
  ScreenWriter& writer_;
  ShownCopies& copies_;
  Console& console_;
  const Clock& clock_;
  MusicPlayer& music_;
  LineEndMap lineEnds_;
  bool screenStamps_ = false;
  bool lineOptionsOn_ = false;  // some line option is on
  bool lineStart_ = true;       // the next shown byte starts a line
};

}  // namespace dorv
