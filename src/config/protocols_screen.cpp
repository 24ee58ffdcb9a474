// The table of the eight external transfer protocols.
#include <algorithm>
#include <array>
#include <string>

#include "config/setting_screens.h"
#include "shared/widgets/fit_text.h"

namespace dorv {
namespace {

constexpr uint8_t horizontalLine = 196;
constexpr int promptRow = 23;

// One table column, used both to draw an entry and to edit it. field is a pointer to member, so
// the same description serves all eight entries; width is the room on the screen and limit the
// longest text accepted, which may be far more (13 against 127 for a path).
struct ProtocolColumn {
  std::string ProtocolEntry::*field;
  int column;
  int width;
  int limit;
  std::string_view prompt;
};

constexpr std::array<ProtocolColumn, 5> columns{{
    {&ProtocolEntry::name, 5, 13, 15, "Enter Protocol Name."},
    {&ProtocolEntry::execFile, 20, 13, 127, "Enter Protocol Execute File Full Name - Include Path & Extension."},
    {&ProtocolEntry::uploadCommand, 35, 13, 127, "Enter Protocol Command For UpLoad."},
    {&ProtocolEntry::downloadCommand, 50, 13, 127, "Enter Protocol Command For DownLoad"},
    {&ProtocolEntry::autoDownloadString, 65, 11, 30, "Enter Protocol Auto Download String - Use ^ For Ctrl Chars "},
}};
constexpr std::string_view choosePrompt = "<1>...<8> - Choose Protocol Number  -  <Esc> - Finish          ";

// Takes an index from 0 and uses every second row: entry 0 is on row 7 and entry 7 on row 21,
// clear of the prompt on row 23.
int rowOf(std::size_t entry) { return 2 * static_cast<int>(entry + 1) + 5; }

// Each prompt is as wide as the widest, so it hides the one before.
void showPrompt(WindowLibrary& w, std::string_view prompt) {
  std::size_t width = choosePrompt.size();
  for (const auto& c : columns) width = std::max(width, c.prompt.size());
  std::string line(prompt);
  line.resize(width, ' ');
  w.writeAt(2, promptRow, line, w.palette().normal());
}

void drawEntry(WindowLibrary& w, const ProtocolEntry& entry, std::size_t k) {
  w.writeAt(2, rowOf(k), std::to_string(k + 1) + ".", w.palette().capital());
  for (const auto& c : columns) {
    std::string shown = FitText(entry.*c.field, c.width);
    // Padding to the full width wipes out what a longer value, or the editor, left in the cell.
    shown.resize(static_cast<std::size_t>(c.width), ' ');
    w.writeAt(c.column, rowOf(k), shown, w.palette().normal());
  }
}

}  // namespace

void runProtocolsScreen(SettingScreens& s) {
  WindowLibrary& w = s.windows;
  PopupWindow window(w, 1, 1, 77, 24, "[ TRANSFER PROTOCOLS SET UP ]");
  w.writeAt(5, 3, "Protocol Menu  Protocol File        Command  Line           AutoDownload");
  w.writeAt(5, 4, "    Name           Name          UpLoad        DownLoad        String  ");
  std::string underline;
  // Each group plus its gap of two is 15 wide, which starts the lines at 5, 20, 35, 50 and 65 like
  // the columns themselves.
  for (int group : {13, 13, 13, 13, 12}) {
    if (!underline.empty()) underline += "  ";
    underline += std::string(static_cast<std::size_t>(group), static_cast<char>(horizontalLine));
  }
  w.writeAt(5, 5, underline);
  for (std::size_t k = 0; k < protocolCount; ++k) drawEntry(w, s.state.protocols[k], k);

  w.hideCursor();
  for (;;) {
    showPrompt(w, choosePrompt);
    const uint8_t key = w.keyboard().readKey();
    if (key == 27) break;
    if (key == 0) {
      // A 0 announces a special key whose code follows. Left unread, that code would count as a
      // key of its own on the next round, and 0x31 to 0x38 would pass for "1" to "8".
      w.keyboard().readKey();
      continue;
    }
    if (key < '1' || key > '8') continue;
    const auto k = static_cast<std::size_t>(key - '1');
    ProtocolEntry& entry = s.state.protocols[k];
    for (const auto& c : columns) {
      showPrompt(w, c.prompt);
      w.useSelectColors();
      // EditLine is told no position and works from the cursor, so this has to come after
      // showPrompt, whose writing moves it.
      w.console().gotoXY(c.column, rowOf(k));
      s.widgets.EditLine(c.limit, c.width, CharSet::printable(), entry.*c.field);
    }
    drawEntry(w, entry, k);
    w.hideCursor();
  }
  window.close();
  w.hideCursor();
}

}  // namespace dorv
