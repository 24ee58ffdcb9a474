// The swap engine: before the shell runs, the terminal's start-up buffers (the screen
// save levels, the capture block, the back scroll, the macros, ...) are written to a
// swap file or to expanded memory and given up; after the shell they are read back, so
// the terminal carries on as it was. Expanded memory is what `EMS = KILOBYTES` of
// dorvterm.ports provides.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/pc/program_runner.h"

namespace dorv {

// The buffers that leave memory, in the order they are written.
using SwappableArea = std::vector<std::span<uint8_t>>;

// Result codes of the two variants.
namespace swapResult {
inline constexpr int ok = 0;
// Disk.
inline constexpr int cannotCreate = 1, writeFailed = 2, cannotClose = 3;
// Expanded memory.
inline constexpr int cannotAllocate = 1, cannotMap = 2;
}  // namespace swapResult

inline constexpr std::size_t swapDiskChunk = 48000;  // 3000 paragraphs a write
// After the image the swap file holds its length and its CRC-32.
inline constexpr std::size_t swapCheckBytes = 12;
inline constexpr std::size_t emsPageBytes = 16384;
inline constexpr std::string_view swapFileName = "dorvterm.swp";
inline constexpr std::string_view swapReadBackText = "Fatal Error ! Can Not Read Swap File ! Booting !";

// The swapped-out buffers could not be read back: the terminal cannot go on. Its
// message is the text the user is to read after the terminal has been put back.
struct SwapReadBackFailure : std::runtime_error {
  SwapReadBackFailure() : std::runtime_error(std::string(swapReadBackText)) {}
};

class SwapEngine {
 public:
  SwapEngine(SwappableArea area, std::optional<int> emsKilobytes, ProgramRunner& runner)
      : area_(std::move(area)), emsKilobytes_(emsKilobytes), runner_(runner) {}

  bool emsPresent() const { return emsKilobytes_.has_value(); }
  std::size_t areaBytes() const;
  // Pages the area needs: its paragraphs divided by 1024, plus one.
  std::size_t emsPagesNeeded() const;

  // Write the area to the file (owner-only) with its length and checksum after it,
  // give it up, run the program, read the area back. Returns a result code; when it is
  // not ok, the program did not run and the area is as it was. A file that is gone,
  // shorter, longer or damaged throws SwapReadBackFailure, and nothing of it is taken.
  // The caller deletes the file afterwards, whatever the result.
  int swapToDisk(const std::string& path, const ProgramLaunch& launch, ProgramResult& ran);
  int swapToEms(const ProgramLaunch& launch, ProgramResult& ran);

 private:
  void release();
  void readBack(const std::string& path);

  SwappableArea area_;
  std::optional<int> emsKilobytes_;
  ProgramRunner& runner_;
};

}  // namespace dorv
