// Whole-screen copies between the text screen and a saved copy. The colour adapter's
// snow check has no effect on this platform, so both are plain word moves; overlapping
// areas are copied correctly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace dorv {

// Copies byteCount bytes (whole words: an odd last byte is left alone), never more than
// either side holds.
void copyToScreen(std::span<const uint8_t> source, std::span<uint8_t> destination, std::size_t byteCount);
void copyFromScreen(std::span<const uint8_t> source, std::span<uint8_t> destination, std::size_t byteCount);

}  // namespace dorv
