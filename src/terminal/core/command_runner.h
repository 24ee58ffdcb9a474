// What runs a command of the table: the terminal's own runner calls the row's body with
// the terminal's context; a test's recorder writes down the command's id instead.
#pragma once

#include "terminal/core/command_table.h"

namespace dorv {

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  virtual void runCommand(const Command& command, const CommandCall& call) = 0;
};

class TableCommands final : public CommandRunner {
 public:
  explicit TableCommands(CommandContext& context) : context_(context) {}
  void runCommand(const Command& command, const CommandCall& call) override { command.run(context_, call); }

 private:
  CommandContext& context_;
};

}  // namespace dorv
