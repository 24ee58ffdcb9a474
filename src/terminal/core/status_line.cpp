/*
 * Builds the status row's fields as plain text and puts them at fixed columns of the screen.
 * Nothing clears the row first, so the fields are padded to cover what stood there before. Both
 * the full drawing and the clock-only one work inside a StatusDrawing, which borrows the console's
 * window, colours and cursor until it goes out of scope.
 */
#include "terminal/core/status_line.h"

#include <cstdio>

namespace dorv {

namespace {

constexpr char verticalBar = '\xB3';

// Cuts as well as fills: the result has exactly width characters.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// Row 25 is written cell by cell: a character in the screen's last cell written through
// the console would scroll the whole screen.
void putStatusText(Console& console, int column, std::string_view text) {
  for (char c : text) {
    // Columns count from 1, so the last column is still written and the rest of a long text is
    // dropped.
    if (column > screenColumns) return;
    console.putCell(column++, statusRow, static_cast<uint8_t>(c), console.textAttr());
  }
}

// Remembers the cursor and hides it; gives both back, with the terminal window and its
// colours, when the drawing is done.
class StatusDrawing {
 public:
  explicit StatusDrawing(Console& console)
      : console_(console),
        column_(console.screen().cursorColumn),
        row_(console.screen().cursorRow),
        shape_(console.screen().cursorShape) {
    console_.window(1, 1, screenColumns, screenRows);
    console_.screen().cursorShape = cursorShapeHidden;
    console_.textColor(0);
    console_.textBackground(15);  // the console keeps the low three bits: grey
  }
  // Window and colours go back to the terminal's fixed values, not to saved ones; the window ends
  // one row short, which keeps the status row out of it. The cursor is set after the window call,
  // so nothing that call does to it remains.
  ~StatusDrawing() {
    console_.window(1, 1, screenColumns, screenRows - 1);
    console_.textColor(terminalTextColor);
    console_.textBackground(0);
    console_.screen().cursorColumn = column_;
    console_.screen().cursorRow = row_;
    console_.screen().cursorShape = shape_;
  }
  StatusDrawing(const StatusDrawing&) = delete;
  StatusDrawing& operator=(const StatusDrawing&) = delete;

 private:
  Console& console_;
  int column_, row_;
  uint16_t shape_;
};

void writeClockCells(Console& console, int hours, int minutes) {
  putStatusText(console, 75, statusClockField(hours, minutes));
  // Written after the time, so with three-digit hours, as in 100:05, this blank replaces the last
  // digit.
  console.putCell(screenColumns, statusRow, ' ', statusLastCellAttr);
}

}  // namespace

// Fills only what the record and the call know; the caller adds the clock, script and upload
// fields.
StatusLineState statusLineStateOf(const ConfigRecord& record, const CallState& state) {
  StatusLineState shown;
  shown.comPort = record.comPort;
  shown.baudRate = record.baudRate;
  shown.parity = record.parity;
  shown.dataBits = record.dataBits;
  shown.stopBits = record.stopBits;
  shown.bbsName = state.bbsName;
  shown.online = state.online;
  return shown;
}

// Each text is 25 characters, 27 with the bar and space, so it fills columns 1 to 27 and the
// settings follow at 28. A running script hides a running upload.
std::string statusKeysField(const StatusLineState& state) {
  std::string field;
  if (state.scriptRunning)
    field = "SCR: " + padded(state.scriptName, 8) + " F9 - Stop  ";
  else if (state.asciiUploadRunning)
    field = "Ascii Upload <ESC> Abort ";
  else
    field = "Alt-Z - Help  F10 - Menu ";
  field.push_back(verticalBar);
  field.push_back(' ');
  return field;
}

std::string statusLineSettingsField(const StatusLineState& state) {
  const char parity = state.parity == 1 ? 'O' : state.parity == 2 ? 'E' : 'N';
  std::string field = "COM" + std::to_string(state.comPort) + " " + std::to_string(state.baudRate) + " " + parity +
                      std::to_string(state.dataBits) + std::to_string(state.stopBits) + "   ";
  // One more blank makes a three-digit rate as wide as a four-digit one: 16 characters with a
  // one-digit port.
  if (state.baudRate == 300) field.push_back(' ');
  return field;
}

std::string statusBbsField(std::string_view bbsName) { return padded(bbsName, 9); }

std::string statusOnlineField(bool online) { return online ? " Online " : "Offline "; }

std::string statusClockField(int hours, int minutes) {
  // Room for two of the longest 32-bit values: 11 + 1 + 11 characters and the terminating zero.
  char text[24];
  std::snprintf(text, sizeof text, "%02d:%02d", hours, minutes);
  return text;
}

void drawStatusLine(Console& console, const StatusLineState& state) {
  StatusDrawing drawing(console);
  putStatusText(console, 1, statusKeysField(state));
  putStatusText(console, 28, statusLineSettingsField(state));
  putStatusText(console, 58, statusBbsField(state.bbsName));
  putStatusText(console, 67, statusOnlineField(state.online));
  writeClockCells(console, state.clockHours, state.clockMinutes);
}

void drawClock(Console& console, int hours, int minutes) {
  StatusDrawing drawing(console);
  writeClockCells(console, hours, minutes);
}

}  // namespace dorv
