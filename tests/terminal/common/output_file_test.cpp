#include "terminal/common/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace dorv {
namespace {

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The log, the capture file and every other file a session writes: a new one is its
// owner's alone (it was once readable by everyone), an existing one keeps its mode.
TEST(OutputFile, ANewFileIsPrivateAndAnOldOneKeepsItsMode) {
  struct Case {
    const char* name;
    bool (OutputFile::*open)(const std::string&);
    bool exists;
    mode_t before;
    mode_t after;
  };
  const Case cases[] = {
      {"created", &OutputFile::create, false, 0, 0600},
      {"appended", &OutputFile::openOrCreateAtEnd, false, 0, 0600},
      {"created over a shared file", &OutputFile::create, true, 0644, 0644},
      {"appended to a shared file", &OutputFile::openOrCreateAtEnd, true, 0644, 0644},
      {"appended to a group file", &OutputFile::openOrCreateAtEnd, true, 0640, 0640},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.file("Dorvane.Cap");
    if (c.exists) {
      std::ofstream(path) << "old";
      ::chmod(path.c_str(), c.before);
    }
    OutputFile file;
    ASSERT_TRUE((file.*c.open)(path)) << c.name;
    EXPECT_TRUE(file.write(std::string_view("text")));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(modeOf(path), c.after) << c.name;
  }
}

}  // namespace
}  // namespace dorv
