// Any bytes as dorvterm.ports: the parser never crashes, every problem names a line,
// and the ports keep a value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/pc/ports_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace dorv;
  PortsConfig config = parsePortsFile(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const auto& problem : config.problems)
    if (!problem.starts_with("dorvterm.ports line ")) std::abort();
  for (const auto& port : config.com)
    if (port.empty()) std::abort();
  for (const auto& [number, target] : config.dial)
    if (number.empty() || target.empty() || config.lookUpDial(number) != target) std::abort();
  return 0;
}
