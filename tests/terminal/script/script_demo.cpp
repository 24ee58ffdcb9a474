// The script runner in a small main loop on the real host terminal, display, keys and
// built-in modem, for the end-to-end tests. It dials 127.0.0.1:PORT at once, starts the
// compiled script SCRIPT (from the current directory) once the carrier is up, as the
// dialing directory does after a connect, and runs each pass as the terminal does: a due script step,
// then one received byte through the screen writer (its shown characters to the
// script's watchers), or an idle step and one key. F9 is the script command, Alt-X ends.
//   script_demo PORT [SCRIPT] [USERNAME] [PASSWORD]
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/host/host_display.h"
#include "platform/host/host_keys.h"
#include "platform/host/host_terminal.h"
#include "platform/pc/clock.h"
#include "platform/pc/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/ports_file.h"
#include "platform/pc/screen.h"
#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/core/status_line.h"
#include "terminal/session/call_state.h"
#include "terminal/dialing/byte_sink.h"
#include "terminal/dialing/modem_string.h"
#include "terminal/dialogs/file_chooser.h"
#include "terminal/dialogs/file_search.h"
#include "terminal/script/script_runner.h"
#include "terminal/serial/port_lines.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/session/window_dialogs.h"

using namespace dorv;

namespace {

class NoTransfers final : public ScriptTransfers {
 public:
  void setAutoTransfer(bool) override {}
  void scriptUpload(std::string_view, std::string_view) override {}
  void scriptDownload(std::string_view, std::string_view) override {}
  void asciiUpload(std::string_view) override {}
};

class DemoStatusLine final : public StatusLineRedraw {
 public:
  DemoStatusLine(Console& console, const ConfigRecord& record, const CallState& state)
      : console_(console), record_(record), state_(state) {}
  void watch(const ScriptRunner& runner) { runner_ = &runner; }
  void drawStatusLine() override {
    StatusLineState s = statusLineStateOf(record_, state_);
    if (runner_ != nullptr) {
      s.scriptRunning = runner_->running();
      s.scriptName = runner_->runningScriptName();
    }
    dorv::drawStatusLine(console_, s);
  }

 private:
  Console& console_;
  const ConfigRecord& record_;
  const CallState& state_;
  const ScriptRunner* runner_ = nullptr;
};

constexpr KeyWord f9Key = extendedKey(0x43);
constexpr KeyWord altXKey = extendedKey(0x2D);

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: script_demo PORT [SCRIPT] [USERNAME] [PASSWORD]\n");
    return 2;
  }
  HostTerminal terminal;
  std::string error;
  if (!terminal.start(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  SystemClock clock;
  Screen screen;
  Console console(screen);
  HostDisplay display(terminal, screen, clock);
  HostKeys hostKeys(terminal.inputFd(), clock, terminal.profile().keys, display);
  Keyboard keyboard(hostKeys);
  WindowLibrary windows(console, keyboard, clock, display);
  InputWidgets widgets(windows, EditorStyle::terminal);
  WindowDialogs dialogs(windows, widgets);

  ConfigRecord record = ConfigRecord::defaults();
  record.userName = argc > 3 ? argv[3] : "Demo Caller";
  record.scriptPath = "";
  CallState state;
  state.entryPassword = argc > 4 ? argv[4] : "demo";
  PortsConfig ports;
  SerialDriver driver(clock, portLines(clock, ports));
  if (!driver.openPort(1, static_cast<uint16_t>(record.baudRate), lineControlByte(record))) {
    terminal.stop();
    std::fprintf(stderr, "cannot open the built-in modem\n");
    return 1;
  }
  DriverByteSink<SerialDriver> line(driver);
  ModemStringSender sender(line, clock, console, state.localEcho);
  ScreenWriter writer(console);
  DiskFileSearch search;
  FileChooser chooser(windows, search);
  NoTransfers transfers;
  DemoStatusLine status(console, record, state);
  ScriptRunner runner(
      ScriptRunnerParts{record, state.entryPassword, sender, line, clock, keyboard, dialogs, chooser, transfers, status});
  status.watch(runner);

  console.window(1, 1, 80, 24);
  console.textColor(15);
  console.clrScr();
  status.drawStatusLine();
  sender.sendModemString("ATDT127.0.0.1:" + std::string(argv[1]) + "^M");
  std::string logOnScript = argc > 2 ? argv[2] : "";

  for (;;) {
    // The directory starts the entry's script once the call is made.
    if (!logOnScript.empty() && driver.carrierPresent()) {
      runner.startLogOnScript(logOnScript);
      logOnScript.clear();
    }
    runner.scriptStep();
    if (driver.byteAvailable()) {
      const WriteOutcome outcome = writer.writeReceived(driver.receiveByte());
      if (outcome.charShown) runner.scriptOnText(outcome.shownChar);
      display.refresh(false);
      continue;
    }
    runner.scriptOnIdle();
    if (keyboard.keyPressed()) {
      const KeyWord key = keyboard.readKeyWord();
      if (key == f9Key) {
        runner.executeScriptCommand();
      } else if (key == altXKey) {
        break;
      } else if ((key & 0xFF) != 0) {
        line.sendByte(static_cast<uint8_t>(key & 0xFF));
      }
      continue;
    }
    display.refresh(true);
    if (!runner.stepDue()) driver.waitForByte(20);
  }
  runner.stopScript();
  driver.closePort();
  terminal.stop();
  std::puts("script demo ended");
  return 0;
}
