// The main loop's receive chain on fake parts: bytes from a fake line through the
// watchers, the screen writer and the capture path into the screen array, with no host
// display. What is left of the end-to-end time is the line, the display and the host.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/terminal/core/terminal_rig.h"

namespace dorv::bench {
namespace {

std::string colouredPage(std::size_t bytes) {
  static const char shades[] = {'\xB0', '\xB1', '\xB2', '\xDB'};
  std::string out;
  for (std::size_t n = 0; out.size() < bytes; ++n) {
    out += "\x1b[" + std::to_string(n % 2) + ";3" + std::to_string(1 + n % 7) + ";4" + std::to_string(n % 8) + "m";
    std::string label = " " + std::to_string(n) + " ";
    out += label;
    for (std::size_t i = label.size(); i < 72; ++i) out += shades[(i + n) % 4];
    out += "\x1b[0;37m \xB3\xC4\xC5\xDA\xBF\xC0\xD9\r\n";
  }
  return out;
}

void BM_ReceiveChain(benchmark::State& state) {
  test::TerminalRig rig;
  rig.config.captureOn = state.range(0) != 0;
  if (!rig.start().running) state.SkipWithError("start-up failed");
  const std::string page = colouredPage(1 << 20);
  for (auto _ : state) {
    state.PauseTiming();
    rig.line.deliver(page);
    state.ResumeTiming();
    rig.settle(1 << 24);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ReceiveChain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dorv::bench

BENCHMARK_MAIN();
