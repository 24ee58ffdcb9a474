// Any bytes as dorvterm.ports: the parser never crashes, every problem names a line
// (but the count of those not shown), at most twenty are shown, and the ports keep a
// value. The values that name places and sound devices are looked up on a machine made
// of their own bytes, so both answers of every lookup are met.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/pc/ports_file.h"

namespace {

class BytesMachine final : public dorv::PortsMachine {
 public:
  Place placeOf(const std::string& path) const override {
    if (path.find("missing") != std::string::npos) return Place::missing;
    if (path.ends_with("dir") || path.find("dir/") != std::string::npos) return Place::folder;
    return path.size() % 3 == 0 ? Place::missing : path.size() % 3 == 1 ? Place::folder : Place::other;
  }
  bool soundDeviceKnown(const std::string& name) const override { return name.starts_with("hw") || name == "default"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace dorv;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const BytesMachine machine;
  for (const PortsConfig& config : {parsePortsFile(text), parsePortsFile(text, machine)}) {
    if (config.problems.size() > 21) std::abort();
    for (std::size_t i = 0; i < config.problems.size(); ++i) {
      const std::string& problem = config.problems[i];
      const bool countOfTheRest = i == 20 && problem.starts_with("dorvterm.ports: ") && problem.ends_with(" not shown");
      if (!problem.starts_with("dorvterm.ports line ") && !countOfTheRest) std::abort();
    }
    for (const auto& port : config.com)
      if (port.empty()) std::abort();
    for (const auto& [number, target] : config.dial)
      if (number.empty() || target.empty() || config.lookUpDial(number) != target) std::abort();
  }
  return 0;
}
