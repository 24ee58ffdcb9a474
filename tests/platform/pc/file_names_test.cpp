/*
 * Checks the search for a file by name without regard to case, on real files in a temporary
 * directory. The exact spelling wins, and a search without a match returns nothing;
 * existingOrNewFile then falls back to the spelling it was given. The file system must tell case
 * apart, since one test creates three names that differ only in case.
 */
#include "platform/pc/file_names.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace dorv {
namespace {

namespace fs = std::filesystem;

class FileNamesTest : public ::testing::Test {
 protected:
  void touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }

  TempDir temp_;
  // Declared after temp_ because it is initialised from it.
  fs::path dir_ = temp_.path();
};

TEST_F(FileNamesTest, FindsTheFileWhateverItsCase) {
  touch("DORVKEYM.IN");
  auto found = findFileNoCase(dir_.string(), "Dorvkeym.In");
  ASSERT_TRUE(found);
  EXPECT_EQ(fs::path(*found).filename(), "DORVKEYM.IN");
}

TEST_F(FileNamesTest, PrefersTheExactSpelling) {
  touch("dorvterm.mac");
  touch("DorvTerm.Mac");
  touch("DORVTERM.MAC");
  EXPECT_EQ(fs::path(*findFileNoCase(dir_.string(), "DorvTerm.Mac")).filename(), "DorvTerm.Mac");
  // Without an exact match the choice is stable.
  EXPECT_EQ(fs::path(*findFileNoCase(dir_.string(), "dorvterm.MAC")).filename(), "DORVTERM.MAC");
}

TEST_F(FileNamesTest, NothingForMissingFilesDirectoriesAndPaths) {
  fs::create_directory(dir_ / "Sub");
  touch("other");
  EXPECT_FALSE(findFileNoCase(dir_.string(), "missing.cfg"));
  // The folder Sub matches by its letters, but only files count.
  EXPECT_FALSE(findFileNoCase(dir_.string(), "sub"));
  EXPECT_FALSE(findFileNoCase(dir_.string(), "Sub/other"));
  EXPECT_FALSE(findFileNoCase(dir_.string(), ""));
  EXPECT_FALSE(findFileNoCase((dir_ / "nowhere").string(), "other"));
}

TEST_F(FileNamesTest, NewFileKeepsTheGivenSpelling) {
  EXPECT_EQ(fs::path(existingOrNewFile(dir_.string(), "dorvterm.cfg")).filename(), "dorvterm.cfg");
  touch("DORVTERM.CFG");
  EXPECT_EQ(fs::path(existingOrNewFile(dir_.string(), "dorvterm.cfg")).filename(), "DORVTERM.CFG");
}

TEST(FileNames, EmptyDirectoryIsTheCurrentOne) {
  EXPECT_EQ(existingOrNewFile("", "no-such-file.x"), "./no-such-file.x");
}

}  // namespace
}  // namespace dorv
