// The utilities screen: on/off options, the default tag size, printer capture, the
// swap scheme and the multitasker option, each changed with Left and Right.
#include <algorithm>
#include <array>
#include <string>

#include "config/setting_screens.h"

namespace dorv {
namespace {

constexpr int itemCount = 10;
constexpr int valueColumn = 24;
constexpr std::array<std::string_view, 3> printerNames{"No", "Yes - To LPT1", "Yes - To LPT2"};
constexpr std::array<std::string_view, 5> swapNames{"No Swap", "Ems", "Disk", "Ems or Disk", "Disk or Ems"};

// The settings of one visit: the six on/off options of items 1 to 6 reach the state
// when the screen closes; the others change it at once.
struct UtilityValues {
  std::array<bool, 6> options{};
  ConfigRecord& state;
};

// "No " carries a blank so that it fully covers a "Yes" written there before.
std::string yesNo(bool on) { return on ? "Yes" : "No "; }

template <std::size_t N>
std::string named(const std::array<std::string_view, N>& names, uint8_t value) {
  // Every text is padded to the longest name, so a short one covers a long one. A value beyond the
  // names is shown as its number: a swap scheme of 7 appears as "7" and ten blanks.
  std::size_t width = 0;
  for (auto n : names) width = std::max(width, n.size());
  std::string text = value < N ? std::string(names[value]) : std::to_string(value);
  text.resize(width, ' ');
  return text;
}

std::string valueText(const UtilityValues& v, int item) {
  switch (item) {
    case 7: return std::to_string(v.state.defaultTagSize) + (v.state.defaultTagSize < 10 ? " " : "");
    case 8: return named(printerNames, v.state.printerCapture);
    case 9: return named(swapNames, v.state.swapScheme);
    case 10: return yesNo(v.state.desqViewAware);
    default: return yesNo(v.options[static_cast<std::size_t>(item - 1)]);
  }
}

// Changes one item by one step, wrapping at the ends. Only the tag size looks at forward; the
// other items go the same way for both keys.
void step(UtilityValues& v, int item, bool forward) {
  ConfigRecord& r = v.state;
  switch (item) {
    // Runs from 1 to 12 and round again. A stored value outside that range comes back into it at
    // the first step: 200 becomes 1 going forward and 12 going backward.
    case 7:
      if (forward) r.defaultTagSize = r.defaultTagSize >= 12 ? 1 : static_cast<uint8_t>(r.defaultTagSize + 1);
      else r.defaultTagSize = r.defaultTagSize <= 1 || r.defaultTagSize > 12 ? 12 : static_cast<uint8_t>(r.defaultTagSize - 1);
      break;
    case 8: r.printerCapture = r.printerCapture >= 2 ? 0 : static_cast<uint8_t>(r.printerCapture + 1); break;
    case 9: r.swapScheme = r.swapScheme >= 4 ? 0 : static_cast<uint8_t>(r.swapScheme + 1); break;
    case 10: r.desqViewAware = !r.desqViewAware; break;
    default: v.options[static_cast<std::size_t>(item - 1)] = !v.options[static_cast<std::size_t>(item - 1)]; break;
  }
}

}  // namespace

void runUtilitiesScreen(SettingScreens& s) {
  WindowLibrary& w = s.windows;
  Keyboard& keyboard = w.keyboard();
  ConfigRecord& r = s.state;
  // Items 1 to 6 find their option at item - 1, so this order must match both the labels and the
  // lines that store the options at the end.
  UtilityValues v{{r.checkSnow, r.suppressColor, r.soundsOn, r.captureOn, r.autoDownloads, r.logOn}, r};

  PopupWindow window(w, 35, 1, 72, 24, "[ U T I L I T I E S ]");
  w.hideCursor();
  static constexpr std::string_view labels[itemCount] = {
      "Check Snow On CGA  : ", "Suppress Color     : ", "Terminal's Sounds  : ", "Capture File ON    : ",
      "Auto Downloads     : ", "Log File On        : ", "Default Tag Size   : ", "Printer Capture    :",
      "When Shell Swap To :",  "DesqView Aware     :"};
  for (int k = 1; k <= itemCount; ++k) {
    w.writeAt(3, 1 + 2 * k, labels[k - 1], w.palette().normal());
    w.writeAt(valueColumn, 1 + 2 * k, valueText(v, k), w.palette().normal());
  }
  w.writeAt(3, 23, "Use <ARROWS> & <ESC>", w.palette().normal());

  int item = 1;
  bool done = false;
  // Each outer pass handles one selected item and each inner pass one key. The inner loop ends
  // when another item is selected or Esc is pressed, and the value is then repainted in the normal
  // colours.
  while (!done) {
    const int row = 1 + 2 * item;
    int next = item;
    while (next == item && !done) {
      w.writeAt(valueColumn, row, valueText(v, item), w.palette().select());
      // writeAt leaves the cursor just behind the value, and this clears the cell there. When a
      // stored tag size of 200 steps to "1 ", it removes the last digit.
      w.writeAt(w.console().whereX(), row, " ", w.palette().normal());
      const uint8_t key = keyboard.readKey();
      if (key == 27) done = true;
      if (key == 13) next = item == itemCount ? 1 : item + 1;
      // Only after a 0 does a second read follow, giving the scan code of a special key: 0x48 up,
      // 0x50 down, 0x4D right, 0x4B left.
      if (key != 0) continue;
      switch (keyboard.readKey()) {
        case 0x48: next = item == 1 ? itemCount : item - 1; break;
        case 0x50: next = item == itemCount ? 1 : item + 1; break;
        case 0x4D: step(v, item, true); break;
        case 0x4B: step(v, item, item == 8 || item == 9); break;
        default: break;
      }
    }
    w.writeAt(valueColumn, row, valueText(v, item), w.palette().normal());
    item = next;
  }
  window.close();
  w.hideCursor();
  // Esc is the only way out and it keeps the changes; there is no way to leave that discards them.
  r.checkSnow = v.options[0];
  r.suppressColor = v.options[1];
  r.soundsOn = v.options[2];
  r.captureOn = v.options[3];
  r.autoDownloads = v.options[4];
  r.logOn = v.options[5];
}

}  // namespace dorv
