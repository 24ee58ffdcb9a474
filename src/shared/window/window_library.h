// The window library both programs draw their dialogs with: framed pop-up windows with
// a centred title and an optional shadow, removed again by restoring a saved copy of
// the screen; bar and pull-down menus with hot letters; the cursor's visibility; and
// the terminal's common error box. All of its state lives in one WindowLibrary, which
// reads keys through the Keyboard and draws through the Console only.
#pragma once

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/clock.h"
#include "platform/pc/display_refresh.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/screen.h"
#include "shared/window/palette.h"

namespace dorv {

struct ConfigRecord;

inline constexpr int saveLevels = 5;
inline constexpr int menuItemCapacity = 20;
inline constexpr std::size_t menuItemLength = 50;
// Notices close by themselves after this many ticks (about one second).
inline constexpr int noticeTicks = 18;

// Up to 20 items of at most 50 characters; an item's first character is its hot letter.
using MenuItems = std::array<std::string, menuItemCapacity>;

// Frame and shadow characters (code page 437): double lines across, single lines down.
namespace frame {
inline constexpr uint8_t topLeft = 0xD5, horizontal = 0xCD, topRight = 0xB8;
inline constexpr uint8_t vertical = 0xB3, bottomLeft = 0xD4, bottomRight = 0xBE;
inline constexpr uint8_t shade = 0xB0;
}  // namespace frame

class WindowLibrary {
 public:
  // display is brought up to date before each pause, so what was drawn is seen.
  WindowLibrary(Console& console, Keyboard& keyboard, Clock& clock, DisplayRefresh& display = noDisplay());

  Console& console() { return console_; }
  Keyboard& keyboard() { return keyboard_; }
  Clock& clock() { return clock_; }
  DisplayRefresh& display() { return display_; }
  // Shows what has been drawn, then waits n ticks.
  void pauseTicks(int64_t n) {
    display_.refreshDisplay(true);
    clock_.waitTicks(n);
  }
  Screen& screen() { return console_.screen(); }

  const Palette& palette() const { return palette_; }
  void setPalette(const Palette& palette) { palette_ = palette; }
  // Takes the eleven colours and shadowOn of the configuration record.
  void ApplyPalette(const ConfigRecord& record);

  // Remembers the cursor (one slot for all levels) and pushes a copy of the screen.
  // Five levels hold copies; a deeper save is counted but holds none, so its restore
  // leaves the screen as it is and the outer levels still pair up.
  void saveScreen();
  // Pops the top level back onto the screen; the window becomes rows 1-24 and the cursor
  // goes back to where the most recent saveScreen found it. The colours stay.
  void restoreScreen();
  int saveDepth() const { return saveDepth_; }
  // The copy held at a level 1..5, for callers that show what lies under their windows.
  const VideoBuffer& savedLevel(int level) const;
  // The five copies themselves, start-up buffers that the shell's swap writes out and
  // reads back.
  std::array<VideoBuffer, saveLevels>& levelBuffers() { return levels_; }

  // Saves the screen, draws the framed window with its shadow and title, and leaves the
  // console window on the whole frame in the window colours.
  void openPopup(int x1, int y1, int x2, int y2, std::string_view title);

  // Runs a menu in the current console window until Enter or Esc. selected is the
  // current item on entry (1..count) and the chosen item, or 0 after Esc, on return.
  void menuSelect(int spacing, const MenuItems& items, int count, bool vertical, bool inBar, int& selected);

  void stuffKeys(KeyWord k1, KeyWord k2, KeyWord k3) { keyboard_.stuffKeys(k1, k2, k3); }

  void hideCursor();
  void showCursor();

  // The common error box; returns when the user has pressed Esc.
  void showErrorBox(std::string_view message);

  void useNormalColors() { console_.setTextAttr(palette_.normal()); }
  void useSelectColors() { console_.setTextAttr(palette_.select()); }

  // Writes text at a position of the current window in the given attribute (the current
  // colours by default), every byte as its glyph, cut at the window's right edge so that
  // it never wraps or scrolls. The cursor ends after the text while that is inside the
  // window.
  void writeAt(int x, int y, std::string_view text);
  void writeAt(int x, int y, std::string_view text, uint8_t attr);

  // Reads keys until Esc; every other key is ignored.
  void waitForEsc();

  // The frame of the window opened last and still open, in screen positions; none while
  // the top level of the save stack is a plain saveScreen (or nothing is saved). What
  // writeAt writes never lands on it.
  struct Frame {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool holds(int column, int row) const {
      const bool onColumns = column >= x1 && column <= x2, onRows = row >= y1 && row <= y2;
      return (onColumns && (row == y1 || row == y2)) || (onRows && (column == x1 || column == x2));
    }
  };
  std::optional<Frame> topFrame() const;

 private:
  void putClipped(int column, int row, uint8_t ch, uint8_t attr);
  void drawMenu(const MenuItems& items, int count, bool vertical, int spacing, int selected);

  Console& console_;
  Keyboard& keyboard_;
  Clock& clock_;
  DisplayRefresh& display_;
  Palette palette_;
  std::array<VideoBuffer, saveLevels> levels_{};
  std::array<std::optional<Frame>, saveLevels> frames_{};
  int saveDepth_ = 0;
  int savedColumn_ = 1;
  int savedRow_ = 1;
  uint16_t rememberedShape_ = cursorShapeNormal;
};

// A pop-up window that closes (restores the screen) when it goes out of scope, unless
// it was closed already.
class PopupWindow {
 public:
  PopupWindow(WindowLibrary& windows, int x1, int y1, int x2, int y2, std::string_view title)
      : windows_(windows) {
    windows_.openPopup(x1, y1, x2, y2, title);
  }
  ~PopupWindow() { close(); }
  PopupWindow(const PopupWindow&) = delete;
  PopupWindow& operator=(const PopupWindow&) = delete;

  void close() {
    if (open_) windows_.restoreScreen();
    open_ = false;
  }

 private:
  WindowLibrary& windows_;
  bool open_ = true;
};

}  // namespace dorv
