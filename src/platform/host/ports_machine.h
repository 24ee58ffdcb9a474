// What dorvterm.ports names, looked up on this machine: folders and files in the file
// system, sound devices in the sound system's configuration.
#pragma once

#include "platform/pc/ports_file.h"

namespace dorv {

class HostPortsMachine final : public PortsMachine {
 public:
  Place placeOf(const std::string& path) const override;
  bool soundDeviceKnown(const std::string& name) const override;
};

}  // namespace dorv
