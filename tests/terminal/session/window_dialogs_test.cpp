// The session's dialogs drawn by the real window library and line editor, read off the
// screen at the moment the dialog waits for a key.
#include "terminal/session/window_dialogs.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "terminal/session/capture_file.h"
#include "terminal/session/log_file.h"
#include "terminal/session/printer_capture.h"
#include "recording_windows.h"

namespace dorv {
namespace {

// Scripted keys that keep a copy of the screen as it was when each key was asked for.
class SnapshotKeys final : public KeySource {
 public:
  // Keeps a reference, not a copy, so the screen must outlive this object and each shot shows its
  // state at that moment.
  explicit SnapshotKeys(const Screen& screen) : screen_(screen) {}
  ScriptedKeys script;
  std::vector<Screen> shots;
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    // The copy is taken before the script is asked, so shots[0] is the screen before the first key
    // has any effect. A request adds a shot even if the script has no key left.
    shots.push_back(screen_);
    return script.nextKey(timeoutMillis);
  }

 private:
  const Screen& screen_;
};

// Reads neighbouring cells of one row, with columns and rows counted from 1. It does not wrap, so
// column + length - 1 must stay within the row.
std::string textAt(const Screen& screen, int column, int row, int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out.push_back(static_cast<char>(screen.charAt(column + i, row)));
  return out;
}

// The members are built in the order they are declared, and the later ones take the earlier ones
// by reference. Keep screen before console and keys, and windows before widgets and dialogs.
struct WindowDialogsTest : ::testing::Test {
  TempDir dir;
  Screen screen;
  Console console{screen};
  SnapshotKeys keys{screen};
  Keyboard keyboard{keys};
  VirtualClock clock;
  WindowLibrary windows{console, keyboard, clock};
  InputWidgets widgets{windows, EditorStyle::terminal};
  WindowDialogs dialogs{windows, widgets};
  RecordingLog log;

  void SetUp() override {
    // The dots make the restore checks mean something: a dialog that left blanks behind would
    // differ from the saved buffer. The cursor is put at 11,6 so that its return can be checked as
    // well.
    console.window(1, 1, 80, 24);
    for (int row = 1; row <= 24; ++row)
      for (int column = 1; column <= 80; ++column) screen.put(column, row, '.', 0x07);
    console.gotoXY(11, 6);
  }
  // Only queues the keys; they are read later, when the dialog asks for them.
  void type(std::string_view text) {
    for (char c : text) keys.script.push(static_cast<uint8_t>(c));
  }
};

TEST_F(WindowDialogsTest, TheLogErrorWindowStandsWhereItShouldAndGoesAwayOnEsc) {
  const VideoBuffer before = screen.videoBuffer;
  bool logOn = true;
  // The folder "missing" is never made, so opening the log fails and brings up the error window.
  std::string name = dir.file("missing/x.log");
  LogFile logFile(logOn, name, clock, dialogs);
  keys.script.push('x');  // ignored
  keys.script.push(keys::esc);
  logFile.openLogFile();
  // One shot for 'x' and one for Esc, which shows that the window was still waiting after the
  // wrong key.
  ASSERT_EQ(keys.shots.size(), 2u);
  const Screen& shown = keys.shots[0];
  // Two opposite corners of the frame, which spans columns 24 to 55 and rows 10 to 18.
  EXPECT_EQ(shown.charAt(24, 10), 0xD5);
  EXPECT_EQ(shown.charAt(55, 18), 0xBE);
  // The title is centred in whole numbers: (24 + 55) / 2 - 13 / 2 = 39 - 6 = 33.
  EXPECT_EQ(textAt(shown, 33, 10, 13), "[ LOG ERROR ]");
  EXPECT_EQ(textAt(shown, 26, 12, 24), "   Error In Log File !!!");
  EXPECT_EQ(textAt(shown, 26, 14, 21), "      Turning Log Off");
  EXPECT_EQ(textAt(shown, 26, 16, 21), "      [ Press <ESC> ]");
  EXPECT_FALSE(shown.cursorVisible());
  EXPECT_FALSE(logOn);
  EXPECT_EQ(screen.videoBuffer, before);
  EXPECT_TRUE(screen.cursorVisible());
}

TEST_F(WindowDialogsTest, CaptureSwitchedOnWithATypedNameOpensThatFile) {
  const VideoBuffer before = screen.videoBuffer;
  bool captureOn = false;
  std::string name = "Dorvane.Cap";
  CaptureFile capture(captureOn, name, log, dialogs);
  const std::string path = dir.file("session.cap");
  type(path);
  keys.script.push(keys::enter);
  capture.toggleCapture();
  EXPECT_TRUE(captureOn);
  // The name is the typed path alone, so typing replaced the offered "Dorvane.Cap" instead of
  // adding to it.
  EXPECT_EQ(name, path);
  EXPECT_TRUE(capture.isOpen());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Capture file Opened"}));
  // The first key was read with both windows up.
  const Screen& shown = keys.shots.front();
  EXPECT_EQ(textAt(shown, 33, 11, 11), "[ CAPTURE ]");  // (30 + 47) / 2 - 11 / 2
  EXPECT_EQ(textAt(shown, 33, 13, 12), "Capture File");
  EXPECT_EQ(textAt(shown, 37, 15, 2), "On");
  EXPECT_EQ(shown.attrAt(37, 15), windows.palette().select());
  EXPECT_EQ(textAt(shown, 22, 19, 11), "File Name: ");
  EXPECT_EQ(textAt(shown, 33, 19, 11), "Dorvane.Cap");
  // Afterwards the screen and the cursor are as they were.
  EXPECT_EQ(screen.videoBuffer, before);
  EXPECT_EQ(screen.cursorColumn, 11);
  EXPECT_EQ(screen.cursorRow, 6);
  // Both windows saved the screen beneath them; depth 0 means each save was matched by a restore.
  EXPECT_EQ(windows.saveDepth(), 0);
  capture.closeCaptureFile();
}

TEST_F(WindowDialogsTest, EscInTheNameEditorLeavesTheLogOff) {
  bool logOn = false;
  std::string name = dir.file("x.log");
  LogFile logFile(logOn, name, clock, dialogs);
  // These letters reach the editor but are dropped by Esc, so neither the name nor the log switch
  // changes and no file appears.
  type("other");
  keys.script.push(keys::esc);
  logFile.toggleLog();
  EXPECT_FALSE(logOn);
  EXPECT_EQ(name, dir.file("x.log"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.log")));
  EXPECT_EQ(windows.saveDepth(), 0);
}

TEST_F(WindowDialogsTest, ThePrinterMenuChoosesLpt2WithTheArrowKey) {
  PortsConfig ports;
  ports.lpt = {dir.file("lpt1"), dir.file("lpt2")};
  TempDir::writeFile(dir.file("lpt2"), "");
  PrinterCapture printer(ports, dialogs);
  // The menu starts on LPT1, so one step to the right lands on LPT2, which is port 2.
  keys.script.push(keys::right);
  keys.script.push(keys::enter);
  printer.togglePrinterCapture();
  EXPECT_TRUE(printer.printerCaptureOn());
  EXPECT_EQ(printer.printerPort(), 2);
  const Screen& shown = keys.shots.front();
  EXPECT_EQ(textAt(shown, 12, 11, 18), "LPT1   LPT2   Quit");
  printer.printByte('P');
  // The file is read only after the close, so the check does not depend on when the byte is
  // written out.
  printer.closePrinterCapture();
  EXPECT_EQ(TempDir::readFile(dir.file("lpt2")), "P");
}

TEST_F(WindowDialogsTest, ThePrinterErrorIsTheCommonErrorBox) {
  PortsConfig ports;
  ports.lpt = {"/nonexistent/lp0", ""};
  PrinterCapture printer(ports, dialogs);
  // Sets the port directly instead of through the menu, so the first key request already comes
  // from the error box.
  printer.setPrinterPort(1);
  keys.script.push(keys::esc);
  printer.openPrinterCapture();
  EXPECT_FALSE(printer.printerCaptureOn());
  EXPECT_EQ(textAt(keys.shots.front(), 32, 11, 46), "Error Opening Printer ! LPT1: /nonexistent/lp0");
}

}  // namespace
}  // namespace dorv
