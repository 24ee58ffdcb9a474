// A program runner that starts nothing: it keeps every launch it was asked for, runs
// a test's step while the "child" would be running, and answers with a set result.
// A started (watched) program writes the queued output, ends after a set number of
// looks, or when signalled, and keeps what was typed on its terminal and the signals.
#pragma once

#include <signal.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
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

  std::unique_ptr<WatchedProgram> start(const ProgramLaunch& launch, ProgramResult& failure) override {
    launches.push_back(launch);
    if (!result.started) {
      failure = result;
      return nullptr;
    }
    return std::make_unique<Watched>(*this);
  }

  std::vector<ProgramLaunch> launches;
  ProgramResult result{true, 0, 0, 0};
  std::function<void()> duringRun;

  // A started program: ends at its looksUntilEnd-th look at it (negative: only when a signal
  // ends it); SIGTERM ends it unless ignoresTerm, SIGKILL always (exit 128 + signal).
  int looksUntilEnd = 1;
  bool ignoresTerm = false;
  std::deque<std::string> output;  // one piece a takeOutput
  std::function<void(int look)> eachLook;
  std::vector<int> signals;
  std::string typed;
  int looks = 0;

 private:
  class Watched final : public WatchedProgram {
   public:
    explicit Watched(RecordingRunner& runner) : runner_(runner) {}
    std::string takeOutput() override {
      if (runner_.output.empty()) return {};
      std::string piece = std::move(runner_.output.front());
      runner_.output.pop_front();
      return piece;
    }
    void type(std::string_view bytes) override { runner_.typed.append(bytes); }
    void signal(int sig) override {
      runner_.signals.push_back(sig);
      if (sig == SIGKILL || (sig == SIGTERM && !runner_.ignoresTerm)) killedBy_ = sig;
    }
    bool ended() override {
      if (ended_) return true;
      ++runner_.looks;
      const int look = ++looks_;
      if (look == 1 && runner_.duringRun) runner_.duringRun();
      if (runner_.eachLook) runner_.eachLook(look);
      if (killedBy_ != 0) {
        result_ = {true, 0, 128 + killedBy_, killedBy_};
        ended_ = true;
      } else if (runner_.looksUntilEnd >= 0 && look >= runner_.looksUntilEnd) {
        result_ = runner_.result;
        ended_ = true;
      }
      return ended_;
    }
    ProgramResult result() const override { return result_; }

   private:
    RecordingRunner& runner_;
    int looks_ = 0;  // this program's
    int killedBy_ = 0;
    bool ended_ = false;
    ProgramResult result_;
  };
};

}  // namespace dorv
