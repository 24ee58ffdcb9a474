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
    for (std::size_t n; (n = takeWaiting_(chunk, sizeof chunk)) != 0;) first.insert(first.end(), chunk, chunk + n);
  }
  bridge_.emplace(driver_, std::move(first));
  return bridge_->programFd();
}

std::optional<uint64_t> DriverTransferLine::received() const {
  if (!bridge_) return 0;
  return bridge_->toProgramCount();
}

void DriverTransferLine::send(std::string_view bytes) {
  for (const char c : bytes) driver_.sendByte(static_cast<uint8_t>(c));
  driver_.flushOutput();
}

TransferCommands::TransferCommands(TransferCommandParts parts)
    : parts_(std::move(parts)),
      carrier_(parts_.driver),
      transferLine_(parts_.driver, parts_.takeWaiting),
      ascii_(parts_.windows, parts_.line, carrier_, parts_.log, parts_.speaker, parts_.config),
      tags_(parts_.windows, parts_.widgets, parts_.config, parts_.log, parts_.modemSender),
      programs_(parts_.windows, parts_.widgets, parts_.config, parts_.log, parts_.speaker,
                parts_.runner ? *parts_.runner : noPrograms(), transferLine_, ascii_,
                InterpreterEnvironment::fromProcess(), parts_.startDirectory) {}

void TransferCommands::redrawAfterProgram() {
  parts_.statusLine.draw();
  parts_.statusLine.drawClock();
}

void TransferCommands::transferMenu(TransferDirection direction) {
  programs_.transferMenu(direction);
  redrawAfterProgram();
}

void TransferCommands::fileTagMenu() {
  tags_.fileTagMenu();
  parts_.statusLine.draw();
}

void TransferCommands::sendNextTaggedFile() { tags_.sendNextTaggedFile(); }

void TransferCommands::asciiUploadStep() {
  ascii_.asciiUploadStep();
  if (!ascii_.active()) parts_.statusLine.draw();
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
