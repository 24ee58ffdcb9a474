/*
 * Runs the file transfers for the terminal by passing each command to the protocol programs, the
 * ASCII upload or the file tags, and then redrawing the status line where the command may have
 * disturbed it.
 */
#include "terminal/core/transfer_commands.h"

#include <cerrno>
#include <vector>

namespace dorv {

namespace {

// Where the system has no way to start a program: every start fails as a missing file.
class NoProgramRunner final : public ProgramRunner {
 public:
  ProgramResult run(const ProgramLaunch&) override { return {false, ENOENT, 0, 0}; }
};

ProgramRunner& runnerOf(ProgramRunner* given, std::unique_ptr<ProgramRunner>& own) {
  if (given) return *given;
  own = std::make_unique<NoProgramRunner>();
  return *own;
}

}  // namespace

int DriverTransferLine::lend() {
  std::vector<uint8_t> first;
  if (takeWaiting_) {
    uint8_t chunk[1024];
    // Drains in chunks until nothing is left, keeping arrival order; the bridge then starts with
    // these bytes.
    for (std::size_t n; (n = takeWaiting_(chunk, sizeof chunk)) != 0;) first.insert(first.end(), chunk, chunk + n);
  }
  bridge_.emplace(driver_, std::move(first));
  return bridge_->programFd();
}

// Members are built from parts_, not from the moved-from parameter, so parts_ has to stay the
// first member.
TransferCommands::TransferCommands(TransferCommandParts parts)
    : parts_(std::move(parts)),
      transferLine_(parts_.driver, parts_.takeWaiting),
      ascii_(parts_.windows, parts_.line, parts_.speaker, parts_.config),
      tags_(parts_.windows, parts_.widgets, parts_.config, parts_.log, parts_.modemSender),
      programs_(parts_.windows, parts_.widgets, parts_.config, parts_.log, parts_.speaker,
                runnerOf(parts_.runner, noRunner_), transferLine_, ascii_, InterpreterEnvironment::fromProcess()) {}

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
  // Redraws once the upload is no longer active, not after each byte sent.
  if (!ascii_.active()) parts_.statusLine.draw();
}

void TransferCommands::startDownload(int protocol) {
  programs_.automaticDownload(protocol);
  redrawAfterProgram();
}

void TransferCommands::tagFilesOnScreen() { tags_.tagFromScreen(); }

}  // namespace dorv
