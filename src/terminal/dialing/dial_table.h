// The dialing directory in memory, living for the whole run: the 100 entries of the
// open phone file plus the scratch entry of manual dialing, the tags kept while the
// directory screen is closed, and where the screen stood.
#pragma once

#include <array>
#include <cstdint>

#include "terminal/dialing/dial_entry.h"

namespace dorv {

inline constexpr int dialLimit = 100;
inline constexpr int scratchEntry = 101;  // manual dialing; never written to a file
inline constexpr std::size_t phoneFileSize = dialLimit * dialEntrySize;

class DialTable {
 public:
  // Entries are numbered 1..101.
  DialEntry& entry(int number) { return slots_.at(static_cast<std::size_t>(number - 1)); }
  const DialEntry& entry(int number) const { return slots_.at(static_cast<std::size_t>(number - 1)); }

  // The first empty entry of 1..100, or 100 when none is empty.
  int firstEmptyOrLast() const;
  bool anyTagged() const;
  void untagAll();
  // Entry number moves up into number, ..., 100 into 99; entry 100 is left empty.
  void removeEntry(int number);

 private:
  std::array<DialEntry, scratchEntry> slots_{};
};

// One tag per entry of the phone file, kept while the directory screen is closed.
struct SavedTags {
  std::array<uint8_t, dialLimit> tags{};

  void clear() { tags.fill(0); }
  void clearTag(int number) { tags.at(static_cast<std::size_t>(number - 1)) = 0; }
  void takeFrom(const DialTable& table) {
    for (int n = 1; n <= dialLimit; ++n) tags[static_cast<std::size_t>(n - 1)] = table.entry(n).tagged;
  }
  void giveTo(DialTable& table) const {
    for (int n = 1; n <= dialLimit; ++n) table.entry(n).tagged = tags[static_cast<std::size_t>(n - 1)];
  }
};

// Where the directory screen stands: the current entry, its row in the ten-row list
// and the column view.
struct DirectoryView {
  int current = 1;  // 1..100
  int barRow = 1;   // 1..10
  int columns = 1;  // 1..3

  void reset() { *this = DirectoryView{}; }
};

// Everything of the directory that outlives one opening of its screen.
struct DirectoryState {
  DialTable table;
  SavedTags savedTags;
  DirectoryView view;
  bool modified = false;  // a delete waits to be written with the whole file
};

}  // namespace dorv
