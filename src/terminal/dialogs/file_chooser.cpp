/*
 * Collects base names from a FileSearch and lets the user pick one in a pop-up. ChooseFile first
 * runs collect, whose outcome decides whether choosing goes on at all; the number of names then
 * selects one of three windows: none, one or a list. Each window saves the screen when it opens
 * and restores it before its method returns. An empty string stands for no choice throughout,
 * which is why collect never stores an empty name.
 */
#include "terminal/dialogs/file_chooser.h"

#include <algorithm>
#include <vector>

#include "terminal/dialogs/dos_error_text.h"

namespace dorv {

namespace {

constexpr uint8_t scanUp = 0x48, scanPgUp = 0x49, scanDown = 0x50, scanPgDn = 0x51;

// The text before the first "."; empty when the name cannot be reached by a base name
// of at most eight characters (the callers open base name + extension).
std::string baseNameOf(const std::string& fileName) {
  // "A.B.C" gives "A"; ".ZHD" gives an empty base and is dropped, as is "LONGNAME1.ZHD" with its
  // nine characters.
  const std::string base = fileName.substr(0, fileName.find('.'));
  if (base.empty() || base.size() > baseNameLength) return {};
  return base;
}

}  // namespace

// Gathers names until the search ends, fails or the list is full. Names that baseNameOf rejects
// take no place in the list, and files that differ only in extension appear once each under the
// same base name.
FileChooser::Listing FileChooser::collect(std::string_view mask, std::vector<std::string>& names) {
  std::string name;
  int code = search_.findFirst(mask, name);
  if (code != dosResult::ok) return Listing::complete;  // nothing found, or the first search failed
  // step numbers the search calls: findFirst was 1, so the first findNext is 2. A failure there is
  // failedEarly, a later one failedLate.
  for (int step = 2;; ++step) {
    if (std::string base = baseNameOf(name); !base.empty()) names.push_back(std::move(base));
    if (names.size() >= chooserCapacity) return Listing::complete;
    code = search_.findNext(name);
    if (code == dosResult::noMoreFiles) return Listing::complete;
    if (code != dosResult::ok) return step == 2 ? Listing::failedEarly : Listing::failedLate;
  }
}

void FileChooser::ChooseFile(std::string& result, std::string_view mask, std::string_view title,
                             std::string_view kind) {
  // Cleared first, so that every early return below means no choice.
  result.clear();
  std::vector<std::string> names;
  switch (collect(mask, names)) {
    case Listing::complete:
      break;
    case Listing::failedEarly: {
      // The list is incomplete and its length unknown, so nothing is chosen.
      windows_.openPopup(32, 10, 48, 14, "[ E R R O R ]");
      windows_.writeAt(3, 3, "Dos Error !!!");
      windows_.keyboard().readKeyWord();
      windows_.restoreScreen();
      return;
    }
    case Listing::failedLate:
      // This message goes straight to the console without a pop-up, so there is no screen to
      // restore before the callback takes over.
      windows_.console().write("Dos Error !!!");
      windows_.keyboard().readKeyWord();
      if (searchBrokeDown_) searchBrokeDown_();
      return;
  }

  if (names.empty()) {
    showNoFiles(kind);
  } else if (names.size() == 1) {
    result = showOnly(names.front());
  } else {
    result = showList(names, title);
  }
}

void FileChooser::showNoFiles(std::string_view kind) {
  // The right edge follows the length of kind: "DATA" puts it at column 45, "SCRIPT" at 47.
  windows_.openPopup(20, 9, 41 + static_cast<int>(kind.size()), 15, "[ NO FILES ]");
  windows_.writeAt(3, 3, "No " + std::string(kind) + " Files Found !");
  windows_.writeAt(3, 5, "<ESC> To Continue");
  windows_.hideCursor();
  windows_.waitForEsc();
  windows_.showCursor();
  windows_.restoreScreen();
}

std::string FileChooser::showOnly(const std::string& name) {
  windows_.openPopup(23, 9, 46, 15, "[ ONLY ]");
  windows_.writeAt(3, 3, "Only " + name + " Found");
  windows_.writeAt(3, 5, "Any Key To Continue");
  windows_.hideCursor();
  Keyboard& keyboard = windows_.keyboard();
  // Keys already waiting are read as well, so none is left for the next reader; the last one
  // decides between taking the name and Esc.
  KeyWord last = keyboard.readKeyWord();
  while (keyboard.keyPressed()) last = keyboard.readKeyWord();
  windows_.showCursor();
  windows_.restoreScreen();
  return (last & 0xFF) == 27 ? std::string() : name;
}

// current is the index of the highlighted name and top the index of the first one shown. Every key
// keeps current within 0..count - 1 and within the 15 lines from top, so the highlight stays
// visible.
std::string FileChooser::showList(const std::vector<std::string>& names, std::string_view title) {
  windows_.openPopup(20, 1, 40, 21, "[ " + std::string(title) + " ]");
  windows_.writeAt(2, 18, std::string(" <") + char{24} + "> <" + char{25} + "> - Move");
  windows_.writeAt(2, 19, " <Enter> - Choose");
  windows_.writeAt(2, 20, " <ESC>   - Cancel");
  windows_.hideCursor();

  const int count = static_cast<int>(names.size());
  const bool paging = count > chooserPageLines;
  int current = 0;
  int top = 0;
  Keyboard& keyboard = windows_.keyboard();
  const Palette& palette = windows_.palette();
  bool chosen = false;
  for (;;) {
    for (int line = 0; line < chooserPageLines; ++line) {
      const int index = top + line;
      // Lines past the end are drawn as blanks. Padding to eight characters also wipes what a
      // longer name left there, and cuts nothing, since no name is longer.
      std::string shown = index < count ? names[static_cast<std::size_t>(index)] : std::string();
      shown.resize(baseNameLength, ' ');
      windows_.writeAt(3, line + 2, shown, index == current ? palette.select() : palette.normal());
    }
    const uint8_t key = keyboard.readKey();
    if (key == 13) {
      chosen = true;
      break;
    }
    if (key == 27) break;
    // A first byte of 0 announces an extended key, whose scan code is the next byte; other plain
    // keys are ignored.
    if (key != 0) continue;
    switch (keyboard.readKey()) {
      case scanUp:
        if (current > 0) --current;
        top = std::min(top, current);
        break;
      case scanDown:
        if (current < count - 1) ++current;
        // Scrolls only when the highlight leaves the bottom: with top 0, moving to index 15 makes
        // top 1.
        if (current > top + chooserPageLines - 1) top = current - (chooserPageLines - 1);
        break;
      case scanPgUp:
        if (!paging) break;
        // A page moves by 16, one more than the lines shown: from 20 to 4, which becomes the top
        // line. Lists that fit on one page ignore both page keys.
        current = std::max(0, current - (chooserPageLines + 1));
        top = current;
        break;
      case scanPgDn:
        if (!paging) break;
        current = std::min(count - 1, current + chooserPageLines + 1);
        // Puts the new highlight on the bottom line: of 40 names, index 20 moves to 36 and top
        // becomes 22.
        top = std::max(0, current - (chooserPageLines - 1));
        break;
      default:
        break;
    }
  }
  windows_.restoreScreen();
  windows_.showCursor();
  return chosen ? names[static_cast<std::size_t>(current)] : std::string();
}

}  // namespace dorv
