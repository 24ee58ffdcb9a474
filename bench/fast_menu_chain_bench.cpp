// The receive chain with the fast menus, on fake parts, for a megabyte of coloured
// text: 1, no database chosen (the detector is out of the chain); 2, a database chosen
// and a code every 4 kB (every byte through the detector, each code a lookup that opens
// both files and draws a full screen).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../tests/terminal/core/terminal_rig.h"
#include "terminal/screendb/fast_menu_code.h"
#include "terminal/screendb/screen_db_builder.h"
#include "terminal/screendb/fast_menus.h"

namespace dorv::bench {
namespace {

constexpr uint32_t menuKey = 0x00C0FFEE;

std::string colouredPage(std::size_t bytes, bool withCodes) {
  const FastMenuCode code = FastMenuCode::forKey(menuKey);
  std::string out;
  for (std::size_t n = 0; out.size() < bytes; ++n) {
    if (withCodes && n % 50 == 0) out.append(code.bytes.begin(), code.bytes.end());
    out += "\x1b[" + std::to_string(n % 2) + ";3" + std::to_string(1 + n % 7) + "m";
    for (std::size_t i = 0; i < 72; ++i) out += static_cast<char>('\xB0' + (i + n) % 3);
    out += "\x1b[0;37m\r\n";
  }
  return out;
}

void BM_ReceiveChainWithFastMenus(benchmark::State& state) {
  const bool chosen = state.range(0) == 2;
  test::TerminalRig rig;
  rig.config.bbsDataPath = "boards";
  std::filesystem::create_directory("boards");
  VideoBuffer image{};
  for (std::size_t i = 0; i < image.size(); i += 2) image[i] = 'M', image[i + 1] = 0x1E;
  ScreenDbBuilder builder;
  std::string error;
  if (!builder.add(menuKey, 1, image, error) || !builder.write("boards/DEMO", error)) state.SkipWithError(error.c_str());
  if (!rig.start().running) state.SkipWithError("start-up failed");
  FastMenus& menus = rig.terminal->fastMenus();
  if (chosen) menus.setDatabase("DEMO");
  const std::string page = colouredPage(1 << 20, chosen);
  for (auto _ : state) {
    state.PauseTiming();
    rig.line.deliver(page);
    state.ResumeTiming();
    rig.settle(1 << 24);
  }
  if (chosen && menus.lastLookup() != LookupOutcome::shown) state.SkipWithError("no stored screen drawn");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ReceiveChainWithFastMenus)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dorv::bench

BENCHMARK_MAIN();
