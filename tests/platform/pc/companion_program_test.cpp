/*
 * Checks the choice between a helper program's full path and its bare name. A temporary directory
 * holds one executable file, one plain file and one folder; only the executable file yields a
 * path, and the other cases hand the name back unchanged.
 */
#include "platform/pc/companion_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace dorv {
namespace {

TEST(CompanionProgram, TheFileBesideTheExecutableWinsElseTheNameGoesToPath) {
  TempDir dir;
  dir.write("dorvcfg", std::string_view("#!/bin/sh\n"));
  dir.write("plain", std::string_view("data"));
  ::chmod(dir.file("dorvcfg").c_str(), 0755);
  ::chmod(dir.file("plain").c_str(), 0644);
  std::filesystem::create_directory(dir.file("folder"));

  struct Case {
    const char* name;
    std::string directory;
    std::string expected;
  } cases[] = {
      {"dorvcfg", dir.path(), dir.file("dorvcfg")},
      {"plain", dir.path(), "plain"},    // not executable
      {"folder", dir.path(), "folder"},  // not a file
      {"missing", dir.path(), "missing"},
      {"dorvcfg", "", "dorvcfg"},        // the executable's directory unknown
  };
  for (const Case& c : cases) EXPECT_EQ(companionProgram(c.name, c.directory), c.expected) << c.name;
}

TEST(CompanionProgram, TheRunningExecutablesDirectoryHoldsThisTest) {
  const std::string directory = runningExecutableDirectory();
  ASSERT_FALSE(directory.empty());
  // The test binary itself must be called platform_tests: finding it proves the directory is the
  // right one, and renaming the build target breaks this check.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(directory) / "platform_tests"));
}

}  // namespace
}  // namespace dorv
