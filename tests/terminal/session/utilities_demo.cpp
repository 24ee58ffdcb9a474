// The session utilities on the real host terminal, display and keys, calling a board
// through the built-in modem, for the end-to-end tests. Files go to the current
// directory (dorvterm.ports names the board; dorvterm.mac and the table files are read
// at start; images go to Dorvane.IMG).
//   utilities_demo NUMBER [--translate]
// The number is dialled at once. Received bytes go through the screen writer to the
// back scroll. Keys: F10 the main menu, Alt-K back scroll, Alt-I screen image, Alt-Y
// chat, Alt-M macros, Alt-1 .. Alt-0 send macros, Alt-X ends; other keys go to the
// line.
#include <cstdio>
#include <string>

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
#include "terminal/dialing/modem_string.h"
#include "terminal/menu/main_menu.h"
#include "terminal/serial/port_lines.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/session/back_scroll.h"
#include "terminal/session/back_scroll_view.h"
#include "terminal/session/chat_mode.h"
#include "terminal/session/macro_editor.h"
#include "terminal/session/macro_file.h"
#include "terminal/session/macro_sender.h"
#include "terminal/session/screen_image.h"
#include "terminal/translate/translation_editor.h"
#include "terminal/translate/translation_files.h"

using namespace dorv;

namespace {

// Upper limit in milliseconds for one wait on the keys or on the line. The two are waited for in
// turn, so an idle pass of the main loop can take about 20 ms.
constexpr int waitMillis = 10;

class NoTagging final : public ScreenFileTagging {
 public:
  void tagFilesOnScreen() override {}
};

class SilentSpeaker final : public Speaker {
 public:
  void tone(int, int) override {}
  void silence() override {}
};

class NoLog final : public LogWriter {
 public:
  void writeLogLine(std::string_view) override {}
};

class DriverBytes final : public ReceivedBytes {
 public:
  DriverBytes(SerialDriver& driver, Keyboard& keyboard) : driver_(driver), keyboard_(keyboard) {}
  bool byteAvailable() override { return driver_.byteAvailable(); }
  uint8_t receiveByte() override { return driver_.receiveByte(); }
  // Gives a key the first chance and turns to the line only if none came. With a timeout of 500 it
  // waits up to 10 ms for a key and up to 10 for a byte, so the caller must expect it to return
  // with nothing there.
  void waitForActivity(int timeoutMillis) override {
    if (!keyboard_.waitForKey(std::min(timeoutMillis, waitMillis))) driver_.waitForByte(waitMillis);
  }

 private:
  SerialDriver& driver_;
  Keyboard& keyboard_;
};

// Puts the characters that chat passes on into the back scroll. The main loop, which records them
// otherwise, stands still while chat runs.
class BackScrollCopies final : public ChatCopies {
 public:
  explicit BackScrollCopies(BackScroll& lines) : lines_(lines) {}
  void feedCopies(uint8_t shown) override { lines_.recordBackScroll(shown); }

 private:
  BackScroll& lines_;
};

// Keeps references, so each redraw takes the record and the call state as they are at that moment.
class StatusLine final : public StatusLineDrawing {
 public:
  StatusLine(Console& console, const ConfigRecord& record, const CallState& state)
      : console_(console), record_(record), state_(state) {}
  // The dorv:: is needed: without it the name would mean this member, which takes no arguments,
  // and the call would not compile.
  void drawClock() override { dorv::drawClock(console_, 0, 0); }
  void drawStatusLine() override { dorv::drawStatusLine(console_, statusLineStateOf(record_, state_)); }

 private:
  Console& console_;
  const ConfigRecord& record_;
  const CallState& state_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: utilities_demo NUMBER [--translate]\n");
    return 1;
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

  ConfigRecord record = ConfigRecord::defaults();
  record.imageFileName = "Dorvane.IMG";
  CallState state;
  const PortsConfig ports = loadPortsFile(".");
  SerialDriver driver(clock, portLines(clock, ports));
  DriverIncomingTable<SerialDriver> incoming(driver);
  DriverOutgoingTable<SerialDriver> outgoing(driver);
  DriverTranslationFlags<SerialDriver> flags(driver);
  // The tables are loaded whether or not --translate is given. The argument sets only the flags,
  // so the menu can switch translation on later with the tables already in place.
  loadTranslationTables("", incoming, outgoing);
  const bool translate = argc > 2 && std::string(argv[2]) == "--translate";
  flags.setIncoming(translate);
  flags.setOutgoing(translate);
  if (!driver.openPort(1, 2400, 0x03)) {
    // The terminal is given back first, so that the message appears on the normal screen rather
    // than on the demo's display.
    terminal.stop();
    std::fprintf(stderr, "%s\n", driver.openFailure().c_str());
    return 1;
  }
  DriverByteSink<SerialDriver> line(driver);
  // Text the writer answers with goes back over the line byte by byte. The lambda holds the driver
  // by reference, so the driver must outlive the writer.
  ScreenWriter writer(console, [&](std::string_view reply) {
    for (char c : reply) driver.sendByte(static_cast<uint8_t>(c));
  });

  BackScroll lines;
  ScreenImage image(windows, record.imageFileName);
  NoTagging tagging;
  BackScrollViewer viewer(lines, windows, widgets, image, tagging);
  // One block serves both the sender and the editor, so an edited macro can be sent without
  // reading the file again. It starts zeroed in case readMacroFile leaves some of it unset.
  MacroBlock macros{};
  readMacroFile("", macros);
  ModemStringSender modem(line, clock, console, state.localEcho);
  MacroSender macroKeys(macros, modem);
  MacroEditor macroEditor(macros, windows, widgets, "");
  DriverBytes received(driver, keyboard);
  BackScrollCopies copies(lines);
  NoLog log;
  SilentSpeaker speaker;
  ChatMode chat(windows, writer, received, line, copies, log, speaker, record.soundsOn);
  TranslationEditor tables(windows, widgets, "");
  StatusLine status(console, record, state);

  // Received text stays in rows 1 to 24, which leaves row 25 to the status line.
  console.window(1, 1, 80, 24);
  console.textColor(7);
  console.clrScr();
  status.drawStatusLine();
  modem.sendModemString("ATDT" + std::string(argv[1]) + "^M");

  bool ending = false;
  auto runMenu = [&] {
    MainMenu menu(windows, status);
    for (MenuCommand c; (c = menu.choose()) != MenuCommand::none;) {
      switch (c) {
        case MenuCommand::backScroll: viewer.backScrollView(); break;
        case MenuCommand::screenImage:
          // The menu steps aside while the image is written, so that the file gets the terminal's
          // screen without the menu on it.
          menu.showTerminalScreen();
          image.writeScreenImage(0);
          menu.hideTerminalScreen();
          break;
        case MenuCommand::macros: macroEditor.editMacros(); break;
        case MenuCommand::chat: chat.chatMode(); break;
        case MenuCommand::translationUsage: tables.translationUsageMenu(flags); break;
        case MenuCommand::incomingTable: tables.editTranslationTable(incoming, incomingTableName); break;
        case MenuCommand::outgoingTable: tables.editTranslationTable(outgoing, outgoingTableName); break;
        case MenuCommand::sendPassword: modem.sendModemString(state.entryPassword + "^M"); break;
        case MenuCommand::quit: ending = true; break;
        default: break;
      }
      // A break inside the switch leaves only the switch, so quit has to be tested again here. The
      // doorwayMode command closes the menu without having run anything; after other commands the
      // menu asks for the next choice.
      if (c == MenuCommand::doorwayMode || ending) break;
    }
  };

  while (!ending) {
    // Waiting bytes go first: each pass takes one and starts over, so the loop looks at the keys
    // only when the driver has none left.
    if (driver.byteAvailable()) {
      const WriteOutcome outcome = writer.writeReceived(driver.receiveByte());
      if (outcome.charShown) lines.recordBackScroll(outcome.shownChar);
      continue;
    }
    if (!keyboard.keyPressed()) {
      display.refresh();
      if (!keyboard.waitForKey(waitMillis)) driver.waitForByte(waitMillis);
      continue;
    }
    // The low byte is the character and the high byte the scan code; a zero low byte marks a key
    // without a character. F10 comes as 0x4400 and opens the menu, while q comes as 0x1071 and
    // sends 0x71 to the line.
    const KeyWord key = keyboard.readKeyWord();
    const auto scan = static_cast<uint8_t>(key >> 8);
    if ((key & 0xFF) != 0) {
      driver.sendByte(static_cast<uint8_t>(key & 0xFF));
    } else if (scan == 0x44) {
      runMenu();
    } else if (scan == 0x25) {
      viewer.backScrollView();
    } else if (scan == 0x17) {
      image.writeScreenImage(0);
    } else if (scan == 0x15) {
      chat.chatMode();
    } else if (scan == 0x32) {
      macroEditor.editMacros();
    } else if (macroOfScanCode(scan)) {
      macroKeys.sendMacro(scan);
    } else if (scan == 0x2D) {
      ending = true;
    }
  }
  driver.closePort();
  terminal.stop();
  std::puts("utilities demo ended");
  return 0;
}
