// Fast-menu lookup: finds a key in the chosen board's screen database and draws the
// stored screen straight into screen memory. Both files are opened and closed on
// every lookup; only the decode buffer lives on between lookups (cells a short
// stream does not reach keep what it held).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/pc/console.h"
#include "platform/pc/screen.h"
#include "terminal/screendb/byte_source.h"

namespace dorv {

// What a lookup reads from the terminal state and the configuration.
struct FastMenuSettings {
  std::string_view bbsName;      // empty: fast menus are off
  std::string_view bbsBasePath;  // the database's files without extension
  bool suppressColor = false;
};

enum class LookupOutcome { noDatabase, notFound, shown, dataFileError };

class ScreenDb {
 public:
  // showDataFileError shows the "Data File Error !" window and returns after Esc.
  ScreenDb(Console& console, std::function<void()> showDataFileError);

  // Looks key up and, when found, draws its screen. clearAllowed is left false after a
  // full screen, so the erase-display that the board sends before the same menu
  // does not wipe it, and true after an overlay.
  LookupOutcome lookupScreen(uint32_t key, const FastMenuSettings& settings, bool& clearAllowed);

  // Draws the record at offset of data. Every read failure or stream length above
  // 2000 shows the data-file error and leaves the screen as it was.
  bool showStoredScreen(ByteSource& data, uint64_t offset, bool suppressColor, bool& clearAllowed);

  const VideoBuffer& decodeBuffer() const { return decodeBuffer_; }

 private:
  Console& console_;
  std::function<void()> showDataFileError_;
  VideoBuffer decodeBuffer_{};
};

// Puts a decoded image on the screen. Overlay: only cells of the current screen that
// hold a blank take the image's cell. Full screen: the image replaces rows 1-24.
// suppressColor makes every attribute of the result 7. Row 25 is never touched.
// Returns the new clearAllowed.
bool drawStoredScreen(Screen& screen, const VideoBuffer& image, bool overlay, bool suppressColor);

}  // namespace dorv
