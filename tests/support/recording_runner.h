// A program runner that starts nothing: it keeps every launch it was asked for, runs
// a test's step while the "child" would be running, and answers with a set result.
#pragma once

#include <functional>
#include <vector>

#include "platform/pc/program_runner.h"

namespace dorv {

class RecordingRunner final : public ProgramRunner {
 public:
  ProgramResult run(const ProgramLaunch& launch) override {
    launches.push_back(launch);
    if (duringRun) duringRun();
    return result;
  }
  std::vector<ProgramLaunch> launches;
  ProgramResult result{true, 0, 0, 0};
  std::function<void()> duringRun;
};

}  // namespace dorv
