// Lookup-and-draw time of a fast menu in a database of 100,000 screens: open both
// files, search the index, read and decode the record, draw it, close the files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/pc/console.h"
#include "platform/pc/screen.h"
#include "terminal/screendb/byte_source.h"
#include "terminal/screendb/screen_data_record.h"
#include "terminal/screendb/screen_db.h"
#include "terminal/screendb/screen_db_builder.h"
#include "support/temp_dir.h"

namespace {

using namespace dorv;

constexpr std::size_t screenCount = 100000;

// A menu as boards draw them: a framed title, a few lines of options in two colours,
// blank runs, and a prompt; the screen's number makes every one different.
VideoBuffer menu(std::size_t number, std::mt19937& random) {
  VideoBuffer image;
  // Cells are pairs of a character and its attribute, so the step is 2. Every cell starts as a
  // blank in light grey on black.
  for (std::size_t i = 0; i < image.size(); i += 2) {
    image[i] = ' ';
    image[i + 1] = 0x07;
  }
  // Writes from a column and row counted from 1 and cuts the text off after column 80, so it never
  // runs on into the next row. In an attribute the high digit is the background and the low one
  // the text: 0x1E is yellow on blue.
  auto text = [&](int col, int row, const std::string& s, uint8_t attr) {
    for (std::size_t k = 0; k < s.size() && col + static_cast<int>(k) <= 80; ++k) {
      image[Screen::offsetOf(col + static_cast<int>(k), row)] = static_cast<uint8_t>(s[k]);
      image[Screen::offsetOf(col + static_cast<int>(k), row) + 1] = attr;
    }
  };
  text(10, 2, std::string(60, '\xCD'), 0x1F);
  text(20, 3, "Menu " + std::to_string(number) + " of the Night Owl board", 0x1E);
  text(10, 4, std::string(60, '\xCD'), 0x1F);
  // Gives 4 to 15 options, lettered up to O at most. They start in row 6 and so end by row 20,
  // clear of the prompt in row 23.
  int options = static_cast<int>(random() % 12) + 4;
  for (int k = 0; k < options; ++k) {
    char hotKey[4] = {'[', static_cast<char>('A' + k), ']', '\0'};
    text(12, 6 + k, hotKey, 0x0B);
    text(17, 6 + k, "Option " + std::to_string(random() % 1000) + " - files, messages and doors", 0x03);
  }
  text(5, 23, "Your choice: ", 0x0E);
  return image;
}

struct Database {
  std::string base;
  std::vector<uint32_t> keys;
  std::size_t dataBytes = 0;

  TempDir dir;

  // Builds the whole database from a fixed seed, so each run measures the same screens under the
  // same keys.
  Database() {
    base = dir.file("BIGBOARD");
    std::mt19937 random(1);
    ScreenDbBuilder builder;
    std::string error;
    // Counts the screens the builder holds, not the tries: when add() refuses a key, the loop
    // draws another, and only accepted keys are kept for the lookups.
    while (builder.size() < screenCount) {
      uint32_t key = static_cast<uint32_t>(random());
      if (builder.add(key, builder.size() % 4 == 0 ? overlayMode : fullScreenMode,
                      menu(builder.size(), random), error)) {
        keys.push_back(key);
      }
    }
    if (!builder.write(base, error)) std::abort();
    dataBytes = std::filesystem::file_size(base + ".zhd");
  }
};

// Built at the first call and then shared, so a run that selects only decodeAndDraw does not pay
// for 100,000 screens. The folder is removed when the program exits.
Database& database() {
  static Database db;
  return db;
}

void lookupAndDraw(benchmark::State& state) {
  // Fetched before the timed loop, so building the database is not part of the lookup time.
  Database& db = database();
  Screen screen;
  Console console(screen);
  int errors = 0;
  // Errors are only counted here and checked after the loop, so lookups that failed on the data
  // file are not reported as a valid time.
  ScreenDb screenDb(console, [&] { ++errors; });
  const FastMenuSettings settings{"BIGBOARD", db.base, false};
  std::mt19937 random(2);
  bool clearAllowed = true;
  bool hit = state.range(0) != 0;
  for (auto _ : state) {
    // A miss is a random odd key. About 50,000 of the stored keys are odd, out of some 2.1 billion
    // odd values, so roughly one such lookup in 43,000 still finds a screen.
    uint32_t key = hit ? db.keys[random() % db.keys.size()] : static_cast<uint32_t>(random()) | 1;
    benchmark::DoNotOptimize(screenDb.lookupScreen(key, settings, clearAllowed));
    benchmark::DoNotOptimize(screen.videoBuffer.data());
  }
  if (errors != 0) state.SkipWithError("data file error");
  state.counters["screens"] = static_cast<double>(db.keys.size());
  state.counters["data_MB"] = static_cast<double>(db.dataBytes) / 1e6;
  state.SetLabel(hit ? "found and drawn" : "key not in the database (mostly)");
}
BENCHMARK(lookupAndDraw)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The part without the file system: read, decode and draw one record held in memory.
void decodeAndDraw(benchmark::State& state) {
  std::mt19937 random(3);
  ScreenDbBuilder builder;
  std::string error;
  if (!builder.add(1, fullScreenMode, menu(1, random), error)) std::abort();
  std::vector<uint8_t> index, data;
  builder.build(index, data);
  MemoryBytes bytes(data);
  Screen screen;
  Console console(screen);
  ScreenDb screenDb(console, [] {});
  bool clearAllowed = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(screenDb.showStoredScreen(bytes, 0, false, clearAllowed));
    benchmark::DoNotOptimize(screen.videoBuffer.data());
  }
  // Only one screen was added, so the size of the data is the size of its record.
  state.counters["record_bytes"] = static_cast<double>(data.size());
}
BENCHMARK(decodeAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
