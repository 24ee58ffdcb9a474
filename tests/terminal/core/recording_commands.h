// A runner of the command table that writes down the id of each command asked for
// (a hot key's with its number) and how it was asked, instead of running it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "terminal/core/command_runner.h"

namespace dorv {

struct RecordingCommands final : CommandRunner {
  std::vector<std::string> calls;
  std::vector<CommandCall> asked;
  // Called as each command would run, for a test that looks around at that moment.
  std::function<void(const std::string& id)> onCall;

  void runCommand(const Command& command, const CommandCall& call) override {
    std::string id(command.id);
    if (call.from == CommandCall::From::hotKey) id += " " + std::to_string(call.hotKey);
    if (onCall) onCall(id);
    calls.push_back(id);
    asked.push_back(call);
  }
};

}  // namespace dorv
