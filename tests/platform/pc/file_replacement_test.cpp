/*
 * Checks that a file's content is replaced as a whole or not at all. New bytes go to a temporary
 * file in the same directory, and only the commit puts them in place of the old ones. replaceFile
 * does it all in one call, while FileReplacement offers the steps one by one. Results are errno
 * values, 0 for success, and counting directory entries shows whether a temporary file was left.
 */
#include "platform/pc/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace dorv {
namespace {

namespace fs = std::filesystem;

// Keeps the permission bits together with set-user-ID, set-group-ID and sticky, so a stray special
// bit shows too.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::size_t entries(const TempDir& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++n;
  return n;
}

TEST(FileReplacement, ANewFileGetsTheModeAskedFor) {
  for (mode_t mode : {mode_t{0600}, mode_t{0644}}) {
    // A fresh directory for each mode: a file left from the first round would keep its 0600.
    TempDir dir;
    ASSERT_EQ(replaceFile(dir.file("new"), std::string_view("bytes"), mode), 0);
    EXPECT_EQ(dir.readText("new"), "bytes");
    EXPECT_EQ(modeOf(dir.file("new")), mode);
    EXPECT_EQ(entries(dir), 1u) << "no temporary file left";
  }
}

TEST(FileReplacement, AnExistingFileKeepsItsModeAndGetsTheNewBytes) {
  TempDir dir;
  // Much longer than the new text, so writing over the old file without cutting it would leave a
  // tail.
  dir.write("old", std::string(4096, 'o'));
  ::chmod(dir.file("old").c_str(), 0640);
  ASSERT_EQ(replaceFile(dir.file("old"), std::string_view("new"), 0600), 0);
  EXPECT_EQ(dir.readText("old"), "new");
  EXPECT_EQ(modeOf(dir.file("old")), 0640u);
}

TEST(FileReplacement, ASymbolicLinkStaysALinkToTheReplacedFile) {
  TempDir dir;
  dir.write("real", "old");
  fs::create_symlink("real", dir.file("link"));
  // Renaming over the link itself would turn it into a plain file and leave real with its old
  // text.
  ASSERT_EQ(replaceFile(dir.file("link"), std::string_view("new")), 0);
  EXPECT_TRUE(fs::is_symlink(dir.file("link")));
  EXPECT_EQ(dir.readText("real"), "new");
}

// Each case makes the replacement impossible in its own way; the old file stays whole
// and nothing is written in its place.
TEST(FileReplacement, WhatCannotBeReplacedIsRefusedAndLeftAlone) {
  struct Case {
    const char* name;
    std::string file;
    bool isDirectory;
    int error;
  };
  const Case cases[] = {
      {"a directory", "folder", true, EISDIR},
      // The file's name leaves no room for the temporary name's ending.
      {"no temporary file can be made", std::string(250, 'n'), false, ENAMETOOLONG},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.isDirectory) {
      fs::create_directory(dir.file(c.file));
    } else {
      dir.write(c.file, std::string(4096, 'o'));
    }
    EXPECT_EQ(replaceFile(dir.file(c.file), std::string_view("new")), c.error) << c.name;
    if (!c.isDirectory) {
      EXPECT_EQ(dir.readText(c.file), std::string(4096, 'o')) << c.name;
    }
    EXPECT_EQ(entries(dir), 1u) << c.name;
  }
}

TEST(FileReplacement, AFailedWriteLeavesTheOldFileWhole) {
  TempDir dir;
  dir.write("cfg", std::string(5504, 'o'));
  // A file-size limit of 1 KB in a child process: the write of 5504 bytes fails.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Passing the limit raises SIGXFSZ, which ends a process by default; once it is ignored, the
    // write fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    // Set in a child because an ordinary process cannot raise a lowered hard limit again, and
    // later tests need to write.
    rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(replaceFile(dir.file("cfg"), std::string(5504, 'n')) == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Checks made in the child would not reach this process, so its exit status carries the result.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(dir.readText("cfg"), std::string(5504, 'o'));
  EXPECT_EQ(entries(dir), 1u);
}

TEST(FileReplacement, NothingChangesUntilTheCommit) {
  TempDir dir;
  dir.write("data", "old");
  {
    // The block ends this object's life before the last checks, since its destructor removes the
    // temporary file.
    FileReplacement replacement(dir.file("data"));
    ASSERT_EQ(replacement.open(), 0);
    ASSERT_EQ(replacement.write(std::string_view("new")), 0);
    ASSERT_EQ(replacement.finish(), 0);
    EXPECT_EQ(dir.readText("data"), "old");
  }  // never committed: the temporary file goes
  EXPECT_EQ(dir.readText("data"), "old");
  EXPECT_EQ(entries(dir), 1u);
}

}  // namespace
}  // namespace dorv
