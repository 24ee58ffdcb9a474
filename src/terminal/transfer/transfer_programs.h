// File transfers through external protocol programs: the upload and download menus
// (PgUp, PgDn), the script's "upload" and "download", and the automatic download when
// a protocol's start string arrives. Every one ends in runTransferProgram, which hands
// the line to the program as its standard input and output (its standard error stays
// on the user's terminal, where it shows its progress) and brings the terminal back.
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

namespace dorv {

// The line lent to a transfer program for its run: lend() gives the descriptor that is
// to be its standard input and output (-1: there is none, the program gets the user's
// terminal), takeBack() returns the line to the terminal.
class TransferLine {
 public:
  virtual ~TransferLine() = default;
  virtual int lend() = 0;
  virtual void takeBack() = 0;
};

// "*>PORT" becomes the port number and then "*>BAUD" the speed, every occurrence.
std::string substituteTransferMarkers(std::string arguments, int comPort, int baudRate);

class TransferPrograms {
 public:
  TransferPrograms(WindowLibrary& windows, InputWidgets& widgets, const ConfigRecord& config, LogWriter& log,
                   Speaker& speaker, ProgramRunner& runner, TransferLine& line, AsciiUpload& asciiUpload,
                   InterpreterEnvironment environment)
      : windows_(windows),
        widgets_(widgets),
        config_(config),
        log_(log),
        speaker_(speaker),
        runner_(runner),
        line_(line),
        asciiUpload_(asciiUpload),
        environment_(std::move(environment)) {}

  // Each returns after the terminal screen is back; the caller then redraws the status
  // line and the clock.
  void runTransferProgram(std::string_view program, std::string_view arguments);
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
};

}  // namespace dorv
