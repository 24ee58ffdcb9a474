/*
 * Checks HostPortsMachine against the real system: files and folders made in a temporary
 * directory, and device names put to the sound system itself.
 */
#include "platform/host/ports_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace dorv {
namespace {

namespace fs = std::filesystem;

TEST(HostPortsMachine, TellsFoldersFilesAndWhatIsNotThere) {
  TempDir temp;
  const fs::path dir = temp.path();
  // The unnamed stream closes at the end of the statement, so the file is there with its byte
  // before placeOf looks.
  std::ofstream(dir / "file") << "x";
  fs::create_directory(dir / "folder");
  const HostPortsMachine host;
  EXPECT_EQ(host.placeOf((dir / "folder").string()), PortsMachine::Place::folder);
  EXPECT_EQ(host.placeOf((dir / "file").string()), PortsMachine::Place::other);
  EXPECT_EQ(host.placeOf((dir / "nothing").string()), PortsMachine::Place::missing);
  // Here the parent does not exist either, and the answer is still missing rather than some error.
  EXPECT_EQ(host.placeOf((dir / "nothing" / "below").string()), PortsMachine::Place::missing);
}

TEST(HostPortsMachine, KnowsTheSoundSystemsDeviceNames) {
  const HostPortsMachine host;
  EXPECT_TRUE(host.soundDeviceKnown("null"));
  EXPECT_TRUE(host.soundDeviceKnown("default"));
  EXPECT_TRUE(host.soundDeviceKnown("hw:9,0")) << "a name the system defines, whatever cards there are";
  EXPECT_TRUE(host.soundDeviceKnown("plughw:0"));
  EXPECT_FALSE(host.soundDeviceKnown("dorv_no_such_device"));
}

}  // namespace
}  // namespace dorv
