// Throughput of the screen writer on the corpus's ANSI screens, and of libvterm's parser
// and screen on the same bytes in the same run, for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

extern "C" {
#include <vterm.h>
}

#include "terminal/ansi/screen_writer.h"

namespace {

// Every .ans file of the corpus up to its end-of-file byte (the SAUCE record after it
// is no screen content), one after the other.
const std::string& ansiScreens() {
  static const std::string bytes = [] {
    std::string all;
    const std::filesystem::path root = std::filesystem::path(DORV_CORPUS_DIR) / "ansi";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.path().extension() != ".ans") continue;
      std::ifstream file(entry.path(), std::ios::binary);
      std::string screen{std::istreambuf_iterator<char>(file), {}};
      screen.resize(std::min(screen.size(), screen.find('\x1a')));
      all += screen;
    }
    return all;
  }();
  return bytes;
}

// The screen writer on an 80 x 25 screen with the terminal's 24-row window.
struct WriterOnScreen {
  dorv::Screen screen;
  dorv::Console console{screen};
  dorv::ScreenWriter writer{console};
  WriterOnScreen() { console.window(1, 1, 80, 24); }
  void write(const std::string& bytes) {
    for (char c : bytes) writer.writeReceived(static_cast<uint8_t>(c));
    benchmark::DoNotOptimize(screen.videoBuffer.data());
  }
};

// libvterm's parser and screen, 80 x 25, taking bytes as they are (no UTF-8).
struct Libvterm {
  VTerm* vt = vterm_new(25, 80);
  Libvterm() {
    vterm_set_utf8(vt, 0);
    vterm_screen_reset(vterm_obtain_screen(vt), 1);
  }
  ~Libvterm() { vterm_free(vt); }
  Libvterm(const Libvterm&) = delete;
  Libvterm& operator=(const Libvterm&) = delete;
  void write(const std::string& bytes) {
    vterm_input_write(vt, bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
};

void screenWriter(benchmark::State& run) {
  const std::string& bytes = ansiScreens();
  WriterOnScreen writer;
  for (auto _ : run) writer.write(bytes);
  run.SetBytesProcessed(static_cast<int64_t>(run.iterations()) * static_cast<int64_t>(bytes.size()));
}

void libvterm(benchmark::State& run) {
  const std::string& bytes = ansiScreens();
  Libvterm vterm;
  for (auto _ : run) vterm.write(bytes);
  run.SetBytesProcessed(static_cast<int64_t>(run.iterations()) * static_cast<int64_t>(bytes.size()));
}

// Both on the same bytes, pass after pass, so that a busy machine slows both alike:
// the counter is how many times libvterm's rate the screen writer reaches.
void againstLibvterm(benchmark::State& run) {
  const std::string& bytes = ansiScreens();
  WriterOnScreen writer;
  Libvterm vterm;
  using Clock = std::chrono::steady_clock;
  Clock::duration writerTime{}, vtermTime{};
  for (auto _ : run) {
    const auto start = Clock::now();
    writer.write(bytes);
    const auto middle = Clock::now();
    vterm.write(bytes);
    writerTime += middle - start;
    vtermTime += Clock::now() - middle;
  }
  run.counters["times_libvterm"] =
      std::chrono::duration<double>(vtermTime).count() / std::chrono::duration<double>(writerTime).count();
}

}  // namespace

BENCHMARK(screenWriter);
BENCHMARK(libvterm);
BENCHMARK(againstLibvterm);
BENCHMARK_MAIN();
