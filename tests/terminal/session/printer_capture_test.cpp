/*
 * Sends bytes to a printer port and checks what arrives and which windows appear. A port's entry
 * in ports.lpt is either the path of a device, played here by a plain file or /dev/full, or a
 * command after a '|' that reads the bytes on its input. Tests fill in the entry, choose the port
 * by number and open the capture, or let togglePrinterCapture() do the last two through its menu.
 * A failed write closes the capture by itself, so the tests read printerCaptureOn() again after
 * printing.
 */
#include "terminal/session/printer_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "recording_windows.h"
#include "support/temp_dir.h"

namespace dorv {
namespace {

// printer is built before the tests fill in ports.lpt, so it must look the path up when it opens
// and not at construction.
struct PrinterCaptureTest : ::testing::Test {
  TempDir dir;
  PortsConfig ports;
  RecordingWindows windows;
  PrinterCapture printer{ports, windows};

  void print(std::string_view bytes) {
    for (char c : bytes) printer.printByte(static_cast<uint8_t>(c));
  }
};

TEST_F(PrinterCaptureTest, BytesReachTheDeviceOfTheChosenPort) {
  ports.lpt = {dir.file("lpt1"), dir.file("lpt2")};
  // The file must exist beforehand, because opening does not create a missing device. Ports count
  // from 1, so port 2 is the second entry.
  TempDir::writeFile(dir.file("lpt2"), "");
  printer.setPrinterPort(2);
  printer.openPrinterCapture();
  ASSERT_TRUE(printer.printerCaptureOn());
  print("Hello\r\n");
  printer.closePrinterCapture();
  EXPECT_FALSE(printer.printerCaptureOn());
  EXPECT_EQ(TempDir::readFile(dir.file("lpt2")), "Hello\r\n");
  // The pair comes from closing; a successful open draws nothing.
  EXPECT_EQ(windows.transcript, (std::vector<std::string>{"hideCursor", "showCursor"}));
}

TEST_F(PrinterCaptureTest, AMissingDeviceIsNotCreatedAndShowsTheOpeningError) {
  ports.lpt = {dir.file("no-printer"), ""};
  printer.setPrinterPort(1);
  printer.openPrinterCapture();
  EXPECT_FALSE(printer.printerCaptureOn());
  EXPECT_FALSE(std::filesystem::exists(dir.file("no-printer")));
  EXPECT_EQ(windows.transcript, (std::vector<std::string>{"errorBox 'Error Opening Printer ! LPT1: " + dir.file("no-printer") + "'"}));
}

TEST_F(PrinterCaptureTest, ADeviceThatRefusesAByteEndsPrinterCapture) {
  ports.lpt = {"/dev/full", ""};
  printer.setPrinterPort(1);
  printer.openPrinterCapture();
  ASSERT_TRUE(printer.printerCaptureOn());
  // The device opens normally and fails on writing. The error must show at this very byte, so the
  // byte cannot wait in a buffer.
  printer.printByte('A');
  EXPECT_FALSE(printer.printerCaptureOn());
  EXPECT_EQ(windows.transcript, (std::vector<std::string>{"errorBox 'Error In Printer ! Closing Capture ! LPT1'",
                                                          "hideCursor", "showCursor"}));
}

TEST_F(PrinterCaptureTest, ADeviceThatRefusesARunEndsPrinterCapture) {
  ports.lpt = {"/dev/full", ""};
  printer.setPrinterPort(1);
  printer.openPrinterCapture();
  ASSERT_TRUE(printer.printerCaptureOn());
  const uint8_t run[] = {'A', 'B', 'C'};
  // A run goes through a separate call but must end the same way, with one error box for the run
  // and not one a byte.
  printer.printBytes(run);
  EXPECT_FALSE(printer.printerCaptureOn());
  EXPECT_EQ(windows.transcript, (std::vector<std::string>{"errorBox 'Error In Printer ! Closing Capture ! LPT1'",
                                                          "hideCursor", "showCursor"}));
}

TEST_F(PrinterCaptureTest, ASpoolerCommandGetsTheBytesOnItsInput) {
  // The quotes keep the shell from splitting a path with spaces.
  ports.lpt[0] = "|cat > '" + dir.file("spooled") + "'";
  printer.setPrinterPort(1);
  printer.openPrinterCapture();
  ASSERT_TRUE(printer.printerCaptureOn());
  // A form feed and a byte above 127 show that the data passes through unchanged.
  print(std::string("page\x0c\xb0", 6));
  printer.closePrinterCapture();  // waits for the spooler to finish
  EXPECT_EQ(TempDir::readFile(dir.file("spooled")), std::string("page\x0c\xb0", 6));
}

TEST_F(PrinterCaptureTest, ASpoolerThatStopsReadingIsAFailureNotTheEndOfTheTerminal) {
  // The command ends without reading. Writing to a pipe that has no reader raises SIGPIPE, which
  // by default ends the process, so getting past the loop is itself part of the test.
  ports.lpt[1] = "|exit 0";
  printer.setPrinterPort(2);
  printer.openPrinterCapture();
  ASSERT_TRUE(printer.printerCaptureOn());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The first bytes may still fit in the pipe before the command has ended, so one write is not
  // enough; the deadline bounds the attempts to 5 seconds.
  while (printer.printerCaptureOn() && std::chrono::steady_clock::now() < deadline) {
    printer.printByte('x');
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(printer.printerCaptureOn());
  EXPECT_TRUE(windows.saw("errorBox 'Error In Printer ! Closing Capture ! LPT2'"));
}

TEST_F(PrinterCaptureTest, ThePortMenuOpensTheChosenPrinterAndEscChoosesNone) {
  ports.lpt = {dir.file("lpt1"), dir.file("lpt2")};
  TempDir::writeFile(dir.file("lpt2"), "");
  // The first menu answer, 0, stands for Esc and leaves no port chosen; the second picks LPT2.
  windows.menuChoices = {0, 2};
  printer.togglePrinterCapture();
  EXPECT_FALSE(printer.printerCaptureOn());
  EXPECT_EQ(printer.printerPort(), 0);
  EXPECT_EQ(windows.transcript, (std::vector<std::string>{"popup 10,10-35,14 [ CAPTURE TO PRINTER ]",
                                                          "menu 3 1 LPT1 LPT2 Quit", "restore"}));
  windows.transcript.clear();
  printer.togglePrinterCapture();
  EXPECT_TRUE(printer.printerCaptureOn());
  EXPECT_EQ(printer.printerPort(), 2);
  windows.transcript.clear();
  // With the capture on, the same call closes it and shows no port menu.
  printer.togglePrinterCapture();
  EXPECT_FALSE(printer.printerCaptureOn());
  EXPECT_EQ(windows.transcript,
            (std::vector<std::string>{"popup 15,11-44,15 [ CLOSE PRINTER ]", "write 3,3 'Closing Capture To Printer'",
                                      "wait 13", "hideCursor", "showCursor", "restore"}));
}

}  // namespace
}  // namespace dorv
