/*
 * Joins the transfer parts to the running terminal: menus, tags, the ASCII upload and automatic
 * downloads each run in their own part, and the status line is then drawn again where they may
 * have covered it. A transfer program reaches the serial line through a bridge that lives from
 * lend() to takeBack().
 */
#include "terminal/core/transfer_commands.h"

#include "terminal/core/command_bodies.h"
#include "terminal/core/command_context.h"

#include <cerrno>
#include <vector>

namespace dorv {


int DriverTransferLine::lend() {
  std::vector<uint8_t> first;
  if (takeWaiting_) {
    uint8_t chunk[1024];
    // Reads until the source returns 0: with full chunks, 2500 waiting bytes come as 1024, 1024
    // and 452. An empty function is skipped above, since calling it would throw.
    for (std::size_t n; (n = takeWaiting_(chunk, sizeof chunk)) != 0;) first.insert(first.end(), chunk, chunk + n);
  }
  bridge_.emplace(driver_, std::move(first));
  return bridge_->programFd();
}

std::optional<uint64_t> DriverTransferLine::received() const {
  // The count lives in the bridge, so it must be read before takeBack(); afterwards it is 0 again.
  if (!bridge_) return 0;
  return bridge_->toProgramCount();
}

void DriverTransferLine::send(std::string_view bytes) {
  for (const char c : bytes) driver_.sendByte(static_cast<uint8_t>(c));
  driver_.flushOutput();
}

// Members are built in the order the class declares them. programs_ comes last because it is
// handed transferLine_ and ascii_, and ascii_ needs carrier_.
TransferCommands::TransferCommands(WindowLibrary& windows, InputWidgets& widgets, ConfigRecord& config, LogFile& log,
                                   Speaker& speaker, SerialDriver& driver, ByteSink& line,
                                   ModemStringSender& modemSender, RunningStatusLine& statusLine,
                                   ProgramRunner* runner, TakeReceivedWaiting takeWaiting,
                                   std::string startDirectory)
    : statusLine_(statusLine),
      carrier_(driver),
      transferLine_(driver, std::move(takeWaiting)),
      ascii_(windows, line, carrier_, log, speaker, config),
      tags_(windows, widgets, config, log, modemSender),
      programs_(windows, widgets, config, log, speaker, runner ? *runner : noPrograms(), transferLine_, ascii_,
                InterpreterEnvironment::fromProcess(), std::move(startDirectory)) {}

void TransferCommands::redrawAfterProgram() {
  statusLine_.draw();
  statusLine_.drawClock();
}

void TransferCommands::transferMenu(TransferDirection direction) {
  programs_.transferMenu(direction);
  redrawAfterProgram();
}

void TransferCommands::fileTagMenu() {
  tags_.fileTagMenu();
  statusLine_.draw();
}

void TransferCommands::sendNextTaggedFile() { tags_.sendNextTaggedFile(); }

void TransferCommands::asciiUploadStep() {
  ascii_.asciiUploadStep();
  // Once the step has ended the upload, the status line goes back to its usual content.
  if (!ascii_.active()) statusLine_.draw();
}

void TransferCommands::startDownload(int protocol) {
  programs_.automaticDownload(protocol);
  redrawAfterProgram();
}

void TransferCommands::tagFilesOnScreen() { tags_.tagFromScreen(); }

}  // namespace dorv

namespace dorv::commands {

void download(CommandContext& c, const CommandCall&) { c.transfers.transferMenu(TransferDirection::download); }

void upload(CommandContext& c, const CommandCall&) { c.transfers.transferMenu(TransferDirection::upload); }

void tagFiles(CommandContext& c, const CommandCall&) { c.transfers.fileTagMenu(); }

void sendNextTaggedFile(CommandContext& c, const CommandCall&) { c.transfers.sendNextTaggedFile(); }

}  // namespace dorv::commands
