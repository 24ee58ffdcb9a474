/*
 * Lets the user step five line settings with the arrow keys: editLineSettings draws the lines,
 * reads a key, and either moves the marker or hands the current line to stepLineSetting. Each step
 * goes straight into the caller's record, so Esc undoes nothing and a caller that offers a cancel
 * needs its own copy.
 */
#include <array>
#include <string>

#include "shared/widgets/line_settings_editor.h"

namespace dorv {
namespace {

// Must stay in ascending order, since nextSpeed takes the first match from either end;
// speedColumns pairs with it entry by entry.
constexpr std::array<int16_t, 5> speeds{300, 1200, 2400, 4800, 9600};
constexpr std::array<int, 5> speedColumns{31, 35, 40, 45, 50};
constexpr std::array<std::string_view, 3> parityNames{"None", "Odd", "Even"};
constexpr std::array<int, 3> parityColumns{31, 36, 40};
constexpr uint8_t marker = 175;

// A speed outside the table works too: 1000 goes forward to 1200 and back to 300. Past the ends it
// wraps, 9600 forward to 300 and 300 back to 9600.
int16_t nextSpeed(int16_t speed, bool forward) {
  if (forward) {
    for (int16_t s : speeds)
      if (s > speed) return s;
    return speeds.front();
  }
  for (auto it = speeds.rbegin(); it != speeds.rend(); ++it)
    if (*it < speed) return *it;
  return speeds.back();
}

void drawLines(WindowLibrary& w, const ConfigRecord& r, int current) {
  const uint8_t normal = w.palette().normal();
  const uint8_t hot = w.palette().capital();
  static constexpr std::string_view lines[] = {
      " Communication Port.........1 2 3 4", " Modem Baud Rate............300 1200 2400 4800 9600",
      " Number of Data Bits........7 8", " Number of Stop Bits........1 2", " Parity Set up..............None Odd Even"};
  for (int k = 0; k < lineSettingCount; ++k) {
    w.writeAt(2, 2 * (k + 1), std::string(1, static_cast<char>(k + 1 == current ? marker : ' ')), hot);
    // Rewriting the whole line in the normal colour wipes the old highlight before the current
    // value is drawn over it.
    w.writeAt(3, 2 * (k + 1), lines[k], normal);
  }
  // The choices start at column 31, so port 1 falls on 29 + 2 and port 4 on 37. A port outside
  // 1..4 highlights nothing.
  if (r.comPort >= 1 && r.comPort <= 4) w.writeAt(29 + 2 * r.comPort, 2, std::to_string(r.comPort), hot);
  for (std::size_t k = 0; k < speeds.size(); ++k)
    if (r.baudRate == speeds[k]) w.writeAt(speedColumns[k], 4, std::to_string(speeds[k]), hot);
  if (r.dataBits == 7 || r.dataBits == 8) w.writeAt(17 + 2 * r.dataBits, 6, std::to_string(r.dataBits), hot);
  if (r.stopBits == 1 || r.stopBits == 2) w.writeAt(29 + 2 * r.stopBits, 8, std::to_string(r.stopBits), hot);
  // The bound also keeps an out-of-range parity from indexing past the two tables.
  if (r.parity < parityNames.size()) w.writeAt(parityColumns[r.parity], 10, parityNames[r.parity], hot);
}

}  // namespace

void stepLineSetting(ConfigRecord& r, LineSetting line, bool forward) {
  switch (line) {
    case LineSetting::port:
      // A port outside 1..4 comes in at an end: 1 going forward, 4 going backward.
      if (forward) r.comPort = r.comPort >= 1 && r.comPort < 4 ? static_cast<uint8_t>(r.comPort + 1) : 1;
      else r.comPort = r.comPort > 1 && r.comPort <= 4 ? static_cast<uint8_t>(r.comPort - 1) : 4;
      break;
    case LineSetting::speed:
      r.baudRate = nextSpeed(r.baudRate, forward);
      break;
    case LineSetting::dataBits:
      r.dataBits = r.dataBits == 7 ? 8 : 7;
      break;
    case LineSetting::stopBits:
      r.stopBits = r.stopBits == 1 ? 2 : 1;
      break;
    case LineSetting::parity:
      // Adding 2 modulo 3 steps back without going below zero, so 0 becomes 2.
      if (r.parity > 2) r.parity = 0;
      else r.parity = static_cast<uint8_t>((r.parity + (forward ? 1 : 2)) % 3);
      break;
  }
}

void editLineSettings(WindowLibrary& w, ConfigRecord& settings, std::string_view escHelp) {
  w.hideCursor();
  w.writeAt(2, 13, "<\x18> <\x19> - Move Between Fields  <\x1A> <\x1B> - Change Filed", w.palette().normal());
  w.writeAt(2, 15, escHelp, w.palette().normal());
  // Counts from 1 as LineSetting does, which the casts below rely on.
  int current = 1;
  Keyboard& keyboard = w.keyboard();
  for (;;) {
    drawLines(w, settings, current);
    const uint8_t key = keyboard.readKey();
    if (key == 27) return;
    if (key != 0) continue;
    switch (keyboard.readKey()) {
      case 0x48: current = current == 1 ? lineSettingCount : current - 1; break;
      case 0x50: current = current == lineSettingCount ? 1 : current + 1; break;
      case 0x4D: stepLineSetting(settings, static_cast<LineSetting>(current), true); break;
      case 0x4B: stepLineSetting(settings, static_cast<LineSetting>(current), false); break;
      default: break;
    }
  }
}

}  // namespace dorv
