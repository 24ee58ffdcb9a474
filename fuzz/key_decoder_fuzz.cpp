// The key decoder takes whatever the host terminal sends. Any bytes, in any pieces, with
// pauses anywhere: it must never crash, never hang, never give a key word of 0, and
// always make progress.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/host/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the dialect and how the rest is cut into pieces.
  const uint8_t control = data[0];
  dorv::KeyDecoder decoder(control & 1 ? dorv::KeyDialect::console : dorv::KeyDialect::xterm);
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t piece = 1 + (control >> 1) % 16;
  std::size_t turn = 0;
  while (!rest.empty()) {
    std::string_view now = rest.substr(0, piece);
    rest.remove_prefix(now.size());
    decoder.feed(now);
    const bool paused = ((control >> 5) + turn++) % 3 == 0;
    for (int keys = 0; auto key = decoder.next(paused); ++keys) {
      if (*key == 0 || keys > 4096) std::abort();
    }
  }
  while (decoder.hasPending()) {
    if (!decoder.next(true) && decoder.hasPending()) std::abort();  // a pause must settle everything
  }
  return 0;
}
