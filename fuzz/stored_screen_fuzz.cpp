// Feeds arbitrary bytes to the stored-screen reader as a database's data file (and
// its first bytes as an index): every record must either draw within the screen or
// be refused with the data-file error, leaving the screen as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/pc/console.h"
#include "platform/pc/screen.h"
#include "terminal/screendb/byte_source.h"
#include "terminal/screendb/screen_db.h"
#include "terminal/screendb/screen_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  using namespace dorv;
  std::span<const uint8_t> input(bytes, size);
  MemoryBytes data(input);
  Screen screen;
  for (std::size_t i = 0; i < screen.videoBuffer.size(); i += 2) {
    screen.videoBuffer[i] = i % 6 == 0 ? 'x' : ' ';
    screen.videoBuffer[i + 1] = static_cast<uint8_t>(i);
  }
  Console console(screen);
  int errors = 0;
  ScreenDb db(console, [&] { ++errors; });

  const VideoBuffer before = screen.videoBuffer;
  bool clearAllowed = true;
  for (bool suppressColor : {false, true}) {
    VideoBuffer last = screen.videoBuffer;
    int errorsBefore = errors;
    bool shown = db.showStoredScreen(data, 0, suppressColor, clearAllowed);
    if (shown == (errors != errorsBefore)) __builtin_trap();
    if (!shown && screen.videoBuffer != last) __builtin_trap();
    if (std::memcmp(screen.videoBuffer.data() + terminalAreaBytes, before.data() + terminalAreaBytes,
                    screenBytes - terminalAreaBytes) != 0) {
      __builtin_trap();  // row 25 is never drawn
    }
  }

  // The same bytes as an index pointing into themselves.
  if (size >= 4) {
    uint32_t key = littleEndian32(input.first(4));
    IndexSearch search = searchScreenIndex(data, key);
    if (search.reads > 40) __builtin_trap();
    if (search.outcome == IndexSearch::Outcome::found) db.showStoredScreen(data, search.offset, false, clearAllowed);
  }
  return 0;
}
