/*
 * Codes and decodes one half of the screen cells, characters or attributes. The two are
 * interleaved, so first picks the half and each step is two bytes.
 */
#include "terminal/screendb/run_length_code.h"

#include <algorithm>

namespace dorv {

// Stops at the end of the stream or of out, whichever comes first; cells not reached keep their
// contents, and the result counts the cells written.
std::size_t decodeRunLength(std::span<const uint8_t> stream, std::span<uint8_t> out,
                            std::size_t first) {
  std::size_t cell = first;
  std::size_t written = 0;
  std::size_t i = 0;
  while (i < stream.size() && cell < out.size()) {
    if (stream[i] != runLengthMark) {
      out[cell] = stream[i++];
      cell += 2;
      ++written;
      continue;
    }
    // A mark without both its value and its count ends the decoding.
    if (stream.size() - i < 3) break;
    uint8_t value = stream[i + 1];
    std::size_t count = stream[i + 2];
    i += 3;
    for (; count > 0 && cell < out.size(); --count) {
      out[cell] = value;
      cell += 2;
      ++written;
    }
  }
  return written;
}

std::optional<std::vector<uint8_t>> encodeRunLength(std::span<const uint8_t> cells,
                                                    std::size_t first, std::size_t maxLength) {
  std::vector<uint8_t> code;
  std::size_t i = first;
  while (i < cells.size()) {
    uint8_t value = cells[i];
    // The count must fit one byte: 300 equal cells become runs of 255 and 45.
    std::size_t run = 1;
    while (run < 255 && i + run * 2 < cells.size() && cells[i + run * 2] == value) ++run;
    // A run of three costs three bytes either way; the mark itself must always be coded.
    if (value == runLengthMark || run > 3) {
      code.insert(code.end(), {runLengthMark, value, static_cast<uint8_t>(run)});
    } else {
      code.insert(code.end(), run, value);
    }
    i += run * 2;
    if (code.size() > maxLength) return std::nullopt;
  }
  return code;
}

}  // namespace dorv
