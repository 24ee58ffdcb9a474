/*
 * Lets the user edit a copy of the line settings and tries them on the port, which acts as the
 * judge of whether they are valid. On success the copy's line fields go into the live record; on
 * refusal the live record, still unchanged, supplies the settings to put the port back.
 */
#include "terminal/dialogs/modem_parameters.h"

#include "shared/widgets/line_settings_editor.h"

namespace dorv {
namespace {

bool reprogram(LinePort& port, const ConfigRecord& r) { return port.openPort(r.comPort, r.baudRate, lineControlByte(r)); }

// Only these five fields are taken over; the rest of the live record is not touched.
void copyLineSettings(const ConfigRecord& from, ConfigRecord& to) {
  to.comPort = from.comPort;
  to.baudRate = from.baudRate;
  to.dataBits = from.dataBits;
  to.stopBits = from.stopBits;
  to.parity = from.parity;
}

}  // namespace

void showIllegalModemSetup(WindowLibrary& windows, const ConfigRecord& live, LinePort& port) {
  PopupWindow illegal(windows, 20, 9, 60, 15, "[ I L L E G A L ]");
  windows.writeAt(3, 3, " - Illegal Modem Set UP - ");
  windows.writeAt(3, 5, " <Esc> - Continue");
  // Done before the wait for a key, so the line is not left on refused settings while the window
  // stands.
  reprogram(port, live);
  windows.hideCursor();
  windows.keyboard().readKeyWord();
}

ModemParametersResult runModemParameters(WindowLibrary& windows, ConfigRecord& live, LinePort& port,
                                         LogWriter* log) {
  ConfigRecord edited = live;
  ModemParametersResult result = ModemParametersResult::accepted;
  {
    // The block ends the dialog's lifetime before the cursor is shown; the refusal window opens
    // and closes inside it, on top of the dialog.
    PopupWindow dialog(windows, 12, 5, 67, 20, "[ CONFIGURE MODEM ]");
    editLineSettings(windows, edited, "              <Esc> - Finish");
    if (reprogram(port, edited)) {
      copyLineSettings(edited, live);
    } else {
      result = ModemParametersResult::refused;
      if (log) log->writeLogLine("Illegal Modem Setup");
      showIllegalModemSetup(windows, live, port);
    }
  }
  windows.showCursor();
  return result;
}

}  // namespace dorv
