// The script's watchers on the per-character path, for a megabyte of shown text:
// 0, no script running; 1, a wait armed whose string never comes; 2, a loop and a wait
// armed. Google Benchmark gives the rate beside the CPU time.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/terminal/script/script_rig.h"

namespace dorv::bench {
namespace {

const char* const sources[] = {
    "",
    "waitforstring Password never comes",
    "loopuntil Main menu never comes\nwaitforstring Press any key never comes",
};

std::string shownText(std::size_t bytes) {
  std::string out;
  for (std::size_t n = 0; out.size() < bytes; ++n) {
    out += "Pass the word along, press a key for the main menu ";
    out += static_cast<char>('0' + n % 10);
    out += "\r\n";
  }
  return out;
}

void BM_ScriptOnText(benchmark::State& state) {
  const auto which = static_cast<std::size_t>(state.range(0));
  testing::ScriptRig rig;
  if (which > 0) {
    rig.compile("BENCH", std::string(sources[which]) + "\n");
    if (!rig.runner.startScript("BENCH")) state.SkipWithError("the script did not start");
    rig.steps(2);
  }
  const std::string text = shownText(1 << 20);
  for (auto _ : state) {
    for (char c : text) rig.runner.scriptOnText(static_cast<uint8_t>(c));
    benchmark::DoNotOptimize(rig.runner.state());
  }
  if (which > 0 && (!rig.runner.running() || rig.runner.stepDue())) state.SkipWithError("the wait ended");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScriptOnText)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dorv::bench

BENCHMARK_MAIN();
