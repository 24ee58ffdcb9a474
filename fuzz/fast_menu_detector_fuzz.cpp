// The fast-menu code watcher on any received bytes: its position stays inside its
// buffer, and every key it reports is one whose own code, sent alone, it reports again.
#include <cstddef>
#include <cstdint>

#include "terminal/screendb/fast_menu_code.h"
#include "terminal/screendb/fast_menu_detector.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  dorv::FastMenuDetector detector;
  for (std::size_t i = 0; i < size; ++i) {
    const auto key = detector.feed(data[i]);
    if (detector.position() < 0 || detector.position() > 13) __builtin_trap();
    if (!key) continue;
    dorv::FastMenuDetector fresh;
    std::optional<uint32_t> again;
    for (uint8_t byte : dorv::FastMenuCode::forKey(*key).bytes) again = fresh.feed(byte);
    if (again != key) __builtin_trap();
  }
  return 0;
}
