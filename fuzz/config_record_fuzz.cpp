// Any 5504 bytes as a configuration record: decoding never reads outside the record,
// and a decode-encode-decode gives the same fields as the first decode.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shared/config/config_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace dorv;
  ConfigBytes bytes{};
  std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
  ConfigRecord first = ConfigRecord::decode(bytes);
  ConfigBytes saved = first.encode();
  ConfigRecord second = ConfigRecord::decode(saved);
  if (second.encode() != saved) std::abort();
  if (second.userName != first.userName || second.reserved1 != first.reserved1 ||
      second.protocols[7].autoDownloadString != first.protocols[7].autoDownloadString ||
      second.scriptPath != first.scriptPath)
    std::abort();
  return 0;
}
