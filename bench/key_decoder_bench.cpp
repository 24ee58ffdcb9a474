// The host keyboard's decoder on a pasted burst: plain text, a burst of cursor keys and
// function keys, and a burst of escapes that match no key. A key costs the length of its
// sequence, so the bursts of escapes should decode about as fast per byte as text.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "platform/host/key_decoder.h"

namespace dorv {
namespace {

constexpr std::size_t burstBytes = 64 * 1024;

std::string repeated(std::string_view piece) {
  std::string burst;
  while (burst.size() + piece.size() <= burstBytes) burst += piece;
  return burst;
}

void decode(benchmark::State& state, const std::string& burst) {
  KeyDecoder decoder;
  std::size_t keys = 0;
  for (auto _ : state) {
    decoder.feed(burst);
    while (auto key = decoder.next(true)) {
      benchmark::DoNotOptimize(*key);
      ++keys;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * burst.size()));
  state.counters["keys"] = benchmark::Counter(static_cast<double>(keys), benchmark::Counter::kIsRate);
}

void PlainText(benchmark::State& state) { decode(state, repeated("The quick brown fox jumps over the lazy dog. ")); }
void CursorAndFunctionKeys(benchmark::State& state) {
  decode(state, repeated("\x1b[A\x1b[B\x1b[1;5C\x1bOP\x1b[15~\x1b[24;2~\x1b[H\x1bx"));
}
void LoneAndUnknownEscapes(benchmark::State& state) { decode(state, repeated("\x1b\x1b[99;99~\x1bO\x1b[\x1b\x01\x1b")); }

BENCHMARK(PlainText);
BENCHMARK(CursorAndFunctionKeys);
BENCHMARK(LoneAndUnknownEscapes);

}  // namespace
}  // namespace dorv

BENCHMARK_MAIN();
