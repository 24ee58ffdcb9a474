// Feeds arbitrary received bytes to the screen writer. The first byte picks the set-up
// (terminal window or chat mode's upper area, stored screen shown, colour suppressed,
// backspaces in between); after every byte the cursor must be inside the window, the
// status line untouched, the pending sequence short, the scrolling region sound and
// any reply well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal/ansi/screen_writer.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using namespace dorv;
  const uint8_t setup = data[0];
  Screen screen;
  Console console{screen};
  std::string replies;
  ScreenWriter writer{console, [&replies](std::string_view reply) {
                        const bool report = reply.size() >= 6 && reply.substr(0, 2) == "\x1b[" &&
                                            reply.back() == 'R';
                        check(report || reply == ScreenWriter::deviceAttributesReply || reply == "\x1b[0n");
                        replies += reply;
                      }};
  const int bottom = (setup & 1) != 0 ? 14 : 24;
  console.window(1, 1, 80, bottom);
  writer.setClearAllowed((setup & 2) == 0);
  writer.setColorSuppressed((setup & 4) != 0);
  const bool eraseOnDel = (setup & 8) != 0;
  for (int column = 1; column <= screenColumns; ++column) screen.put(column, 25, 'S', 0x70);

  for (std::size_t i = 1; i < size; ++i) {
    WriteOutcome written;
    if (eraseOnDel && data[i] == 0x7F)
      writer.eraseLeft();
    else
      written = writer.writeReceived(data[i]);
    check(console.windowTop() == 1 && console.windowBottom() == bottom);
    check(console.whereX() >= 1 && console.whereX() <= console.windowWidth());
    check(console.whereY() >= 1 && console.whereY() <= console.windowHeight());
    check(writer.escapeBuffer().size() <= ScreenWriter::escapeLimit);
    check(!written.charShown || written.shownChar == data[i]);
    check(!written.screenCleared || writer.clearAllowed());
    check(writer.regionBottom() == 0 || (writer.regionTop() >= 1 && writer.regionTop() < writer.regionBottom()));
  }
  for (int column = 1; column <= screenColumns; ++column)
    check(screen.charAt(column, 25) == 'S' && screen.attrAt(column, 25) == 0x70);
  if (replies.size() > (1u << 20)) replies.clear();
  return 0;
}
