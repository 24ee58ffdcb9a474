// File transfers through external protocol programs: the upload and download menus
// (PgUp, PgDn), the script's "upload" and "download", and the automatic download when
// a protocol's start string arrives. Every one ends in runTransferProgram, which hands
// the line to the program as its standard input and output and shows the transfer
// window while it runs (its standard error is a terminal of its own, whose progress
// lines the window shows). A transfer ended early (Esc, Alt-H, a silent sender) sends
// the far end the protocol's cancel and logs "Aborted"; what arrived stays on disk.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc/command_line.h"
#include "platform/pc/program_runner.h"
#include "platform/pc/speaker.h"
#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/common/log_writer.h"
#include "terminal/transfer/ascii_upload.h"
#include "terminal/transfer/transfer_direction.h"
#include "terminal/transfer/transfer_line.h"

namespace dorv {

// What the far end of an X-, Y- or ZMODEM transfer takes as the end of it: ten CAN,
// then as many backspaces to rub them out of a board's command line.
inline constexpr std::string_view protocolCancel =
    "\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\b\b\b\b\b\b\b\b\b\b";
inline constexpr std::string_view abortedLogLine = "Aborted";

// "*>PORT" becomes the port number and then "*>BAUD" the speed, every occurrence.
std::string substituteTransferMarkers(std::string arguments, int comPort, int baudRate);

class TransferPrograms {
 public:
  TransferPrograms(WindowLibrary& windows, InputWidgets& widgets, const ConfigRecord& config, LogWriter& log,
                   Speaker& speaker, ProgramRunner& runner, TransferLine& line, AsciiUpload& asciiUpload,
                   InterpreterEnvironment environment, std::string startDirectory = {})
      : windows_(windows),
        widgets_(widgets),
        config_(config),
        log_(log),
        speaker_(speaker),
        runner_(runner),
        line_(line),
        asciiUpload_(asciiUpload),
        environment_(std::move(environment)),
        startDirectory_(std::move(startDirectory)) {}

  // Each returns after the terminal screen is back; the caller then redraws the status
  // line and the clock.
  // A program named without a "/" is looked for in the start directory first.
  void runTransferProgram(std::string_view program, std::string_view arguments, TransferDirection direction);
  void transferMenu(TransferDirection direction);
  void scriptTransfer(TransferDirection direction, std::string_view protocolName, std::string_view fileNames);
  // Slot 1..8.
  void automaticDownload(int slot);

 private:
  WindowLibrary& windows_;
  InputWidgets& widgets_;
  const ConfigRecord& config_;
  LogWriter& log_;
  Speaker& speaker_;
  ProgramRunner& runner_;
  TransferLine& line_;
  AsciiUpload& asciiUpload_;
  InterpreterEnvironment environment_;
  std::string startDirectory_;
};

}  // namespace dorv
