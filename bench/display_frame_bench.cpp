// How long the host display takes to turn one frame into the next. The display is
// brought up to date at most about 60 times a second, however fast the line runs, so a
// full-screen change must cost a few microseconds.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/host/display_frame.h"

namespace dorv {
namespace {

// A screen full of text in runs of colour, as ANSI art or a board's menu gives it.
DisplayFrame artFrame(unsigned seed) {
  std::mt19937 random(seed);
  DisplayFrame frame;
  uint8_t attr = 0x07;
  for (std::size_t cell = 0; cell < screenColumns * screenRows; ++cell) {
    if (random() % 8 == 0) attr = static_cast<uint8_t>(random() & 0x7F);
    frame.cells[cell * 2] = static_cast<uint8_t>(0x20 + random() % 0xDF);
    frame.cells[cell * 2 + 1] = attr;
  }
  frame.cursorColumn = 1 + static_cast<int>(random() % screenColumns);
  frame.cursorRow = 1 + static_cast<int>(random() % screenRows);
  return frame;
}

void renderBetween(benchmark::State& state, const DisplayFrame& a, const DisplayFrame& b, ColorMode mode) {
  DisplayCapabilities caps;
  caps.colorMode = mode;
  std::string out;
  out.reserve(1 << 17);
  bool flip = false;
  std::size_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    renderFrameDiff(flip ? &a : &b, flip ? b : a, caps, out);
    flip = !flip;
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["bytes_out"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

void BM_FullScreenChange16(benchmark::State& state) {
  renderBetween(state, artFrame(1), artFrame(2), ColorMode::ansi16);
}
BENCHMARK(BM_FullScreenChange16);

void BM_FullScreenChangeTrueColor(benchmark::State& state) {
  renderBetween(state, artFrame(1), artFrame(2), ColorMode::trueColor);
}
BENCHMARK(BM_FullScreenChangeTrueColor);

// Text scrolled up one line: every row differs from the one it replaces.
void BM_ScrolledText(benchmark::State& state) {
  DisplayFrame a = artFrame(3), b = a;
  std::copy(a.cells.begin() + screenColumns * 2, a.cells.end(), b.cells.begin());
  renderBetween(state, a, b, ColorMode::ansi16);
}
BENCHMARK(BM_ScrolledText);

// A line of text typed: a few cells change.
void BM_FewCellsChange(benchmark::State& state) {
  DisplayFrame a = artFrame(4), b = a;
  for (int column = 1; column <= 10; ++column) b.cells[Screen::offsetOf(column, 12)] ^= 1;
  b.cursorColumn = 11;
  renderBetween(state, a, b, ColorMode::ansi16);
}
BENCHMARK(BM_FewCellsChange);

void BM_Unchanged(benchmark::State& state) {
  DisplayFrame a = artFrame(5);
  renderBetween(state, a, a, ColorMode::ansi16);
}
BENCHMARK(BM_Unchanged);

void BM_FullRedraw(benchmark::State& state) {
  DisplayFrame a = artFrame(6);
  DisplayCapabilities caps;
  std::string out;
  out.reserve(1 << 17);
  for (auto _ : state) {
    out.clear();
    renderFrameDiff(nullptr, a, caps, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FullRedraw);

}  // namespace
}  // namespace dorv
