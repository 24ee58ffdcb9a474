// The run-length code of stored screens: FFh v n stands for n copies of v, every other
// byte for itself (a literal FFh is FFh FFh 01h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dorv {

inline constexpr uint8_t runLengthMark = 0xFF;

// Decodes stream into every second byte of out, starting at out[first]: the characters
// of a screen image are at even offsets, the attributes at odd ones. Decoding stops
// when the image has no cells left; a run that goes past the end is cut there, and a
// mark without its value and count ends the stream. Cells the stream does not reach
// keep what they held. Returns the number of cells written.
std::size_t decodeRunLength(std::span<const uint8_t> stream, std::span<uint8_t> out,
                            std::size_t first);

// Codes every second byte of cells starting at cells[first]. Returns nothing when the
// code would be longer than maxLength bytes.
std::optional<std::vector<uint8_t>> encodeRunLength(std::span<const uint8_t> cells,
                                                    std::size_t first, std::size_t maxLength);

}  // namespace dorv
