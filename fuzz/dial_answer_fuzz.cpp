// What a modem or a phone file can hand the dialing code: any bytes as the modem's
// answer to a dial, taken as the dial loop takes them, and any 155 bytes as a directory
// record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "shared/config/config_record.h"
#include "terminal/dialing/dial_answer.h"
#include "terminal/dialing/dial_entry.h"
#include "terminal/dialing/dial_matcher.h"

namespace {

// Takes what the answer takes of bytes arriving in reads of the given sizes (cycled),
// each read taking at most budget bytes, as the dial loop's seconds do. Returns how
// many bytes were taken.
std::size_t takeInReads(dorv::DialAnswer& answer, std::span<const uint8_t> bytes, std::span<const uint8_t> sizes,
                        std::size_t budget, std::string& lastResult) {
  std::size_t arrived = 0, taken = 0, read = 0;
  while (taken < bytes.size()) {
    const std::size_t size = sizes.empty() ? bytes.size() : sizes[read++ % sizes.size()] % 16 + 1;
    arrived = std::min(bytes.size(), arrived + size);
    std::size_t now = 0;
    while (taken < arrived && now < budget && answer.takes(bytes[taken])) {
      answer.feed(bytes[taken++], lastResult);
      ++now;
    }
    if (taken < arrived && !answer.takes(bytes[taken])) break;  // the rest is the board's
    if (arrived == bytes.size() && now == 0) break;
  }
  return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const dorv::ConfigRecord config = dorv::ConfigRecord::defaults();
  const std::span<const uint8_t> input(data, size);

  dorv::DialMatcher matcher(config);
  std::string lastResult;
  for (size_t i = 0; i < size; ++i) matcher.feed(data[i], lastResult);
  if (matcher.connected()) {
    const int index = matcher.connectIndex();
    if (index < 1 || index > 5 || dorv::connectSpeed(index) == 0) std::abort();
  }
  if (lastResult.size() > dorv::matchBufferLength) std::abort();

  // The first bytes choose how the answer is split into reads; the rest is the line.
  const std::size_t splitBytes = size > 0 ? std::min<std::size_t>(data[0] % 8, size - 1) : 0;
  const std::span<const uint8_t> sizes = size > 0 ? input.subspan(1, splitBytes) : input;
  const std::span<const uint8_t> line = size > 0 ? input.subspan(1 + splitBytes) : input;

  dorv::DialAnswer whole(config);
  std::string wholeResult;
  const std::size_t wholeTaken = takeInReads(whole, line, {}, line.size() + 1, wholeResult);
  dorv::DialAnswer pieces(config);
  std::string piecesResult;
  const std::size_t piecesTaken = takeInReads(pieces, line, sizes, 7, piecesResult);
  // How the bytes were split across reads changes nothing of what is taken.
  if (wholeTaken != piecesTaken || wholeResult != piecesResult || whole.reason() != pieces.reason()) std::abort();
  if (whole.reason().size() > dorv::reasonLineLength) std::abort();

  // The matcher saw exactly the bytes taken, as the Part's matcher would.
  dorv::DialMatcher prefix(config);
  std::string prefixResult;
  for (std::size_t i = 0; i < wholeTaken; ++i) prefix.feed(line[i], prefixResult);
  if (prefix.matched() != whole.matcher().matched() || prefix.connected() != whole.matcher().connected()) std::abort();
  // What is left for the board starts after the line end of the matched string's line.
  if (wholeTaken < line.size()) {
    if (!whole.matcher().matched() || wholeTaken == 0) std::abort();
    const uint8_t last = line[wholeTaken - 1];
    if (last != '\r' && last != '\n') std::abort();
    if (last == '\r' && line[wholeTaken] == '\n') std::abort();
  }

  for (size_t at = 0; at + dorv::dialEntrySize <= size; at += dorv::dialEntrySize) {
    const auto entry = dorv::DialEntry::decode(std::span<const uint8_t, dorv::dialEntrySize>(data + at, dorv::dialEntrySize));
    if (dorv::DialEntry::decode(entry.encode()) != entry) std::abort();
  }
  return 0;
}
