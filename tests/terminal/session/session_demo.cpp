// The session's copies, the status line and the modem strings on the real host terminal,
// display and keys, for the end-to-end tests. Files go to the current directory.
//   session_demo [LOGFILE]
// Keys: Alt-U capture on/off, "l" log on/off, "p" printer on/off, "t" shows the text
// line "captured text" (it goes to capture and printer as the main loop would send it),
// "i" sends the init string "AT~Z^M" to the file line.out, "q" ends as the terminal does.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/pc/keyboard.h"
#include "platform/pc/ports_file.h"
#include "platform/pc/screen.h"
#include "shared/config/config_record.h"
#include "support/host_program.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/core/status_line.h"
#include "terminal/common/call_state.h"
#include "terminal/dialing/modem_commands.h"
#include "terminal/session/capture_file.h"
#include "terminal/session/log_file.h"
#include "terminal/common/output_file.h"
#include "terminal/session/printer_capture.h"
#include "terminal/session/window_dialogs.h"

using namespace dorv;

namespace {

class FileLine final : public ByteSink {
 public:
  FileLine() { file_.create("line.out"); }
  void sendByte(uint8_t byte) override { file_.write(std::span<const uint8_t>(&byte, 1)); }

 private:
  OutputFile file_;
};

}  // namespace

int runHostProgram(test::HostProgram& program, int argc, char** argv) {
  HostTerminal& terminal = program.terminal;
  SystemClock& clock = program.clock;
  Console& console = program.console;
  Keyboard keyboard(*program.keys);
  WindowLibrary windows(console, keyboard, clock, program.display);
  InputWidgets widgets(windows, EditorStyle::terminal);
  WindowDialogs dialogs(windows, widgets);

  ConfigRecord record = ConfigRecord::defaults();
  record.logOn = true;
  record.logFileName = argc > 1 ? argv[1] : "Dorvane.Log";
  record.captureOn = false;
  CallState state;
  state.bbsName = "DEMO";
  PortsConfig ports;
  ports.lpt = {"printer.out", ""};

  LogFile log(record.logOn, record.logFileName, clock, dialogs);
  CaptureFile capture(record.captureOn, record.captureFileName, log, dialogs);
  PrinterCapture printer(ports, dialogs);
  FileLine line;
  ModemStringSender sender(line, clock, console, state.localEcho, program.display);
  ModemCommands modem(sender, dialogs, log);

  console.window(1, 1, 80, 24);
  console.textColor(15);
  console.clrScr();
  console.write("SESSION DEMO\r\n");
  drawStatusLine(console, statusLineStateOf(record, state));
  if (record.logOn) log.openLogFile();

  for (;;) {
    const KeyWord key = keyboard.readKeyWord();
    if (key == keys::alt(0x16)) {
      capture.toggleCapture();
    } else if ((key & 0xFF) == 'l') {
      log.toggleLog();
    } else if ((key & 0xFF) == 'p') {
      printer.togglePrinterCapture();
    } else if ((key & 0xFF) == 'i') {
      modem.sendInitString("AT~Z^M");
    } else if ((key & 0xFF) == 't') {
      for (char c : std::string_view("captured text\r\n")) {
        const auto b = static_cast<uint8_t>(c);
        console.writeChar(b);
        if (printer.printerCaptureOn()) printer.printByte(b);
        if (record.captureOn) capture.captureByte(b);
      }
    } else if ((key & 0xFF) == 'q') {
      break;
    }
    drawStatusLine(console, statusLineStateOf(record, state));
  }
  if (record.captureOn) capture.closeCaptureFile();
  if (record.logOn) log.closeLogFile();
  if (printer.printerCaptureOn()) printer.closePrinterCapture();
  terminal.stop();
  std::puts("session demo ended");
  return 0;
}
