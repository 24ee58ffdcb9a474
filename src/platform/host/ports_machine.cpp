#include "platform/host/ports_machine.h"

#include <filesystem>

#include "platform/host/audio_speaker.h"

namespace dorv {

PortsMachine::Place HostPortsMachine::placeOf(const std::string& path) const {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return Place::missing;
  if (status.type() == std::filesystem::file_type::directory) return Place::folder;
  // Unreadable (a folder without search permission) counts as there: opening it will
  // say what is wrong.
  return ec && status.type() == std::filesystem::file_type::none ? Place::missing : Place::other;
}

bool HostPortsMachine::soundDeviceKnown(const std::string& name) const { return AudioSpeaker::deviceKnown(name); }

}  // namespace dorv
