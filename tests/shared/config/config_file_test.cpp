/*
 * Exercises reading and writing the configuration file in a temporary directory that each test
 * gets for itself. Tests place raw bytes on disk, call readConfigFile or writeConfigFile with the
 * directory, and compare the status, the decoded record or the bytes left behind. The saving tests
 * also cover what surrounds the contents: existing name spelling, permissions, symbolic links,
 * leftover files and failures partway.
 */
#include "shared/config/config_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace dorv {
namespace {

namespace fs = std::filesystem;

class ConfigFileTest : public ::testing::Test {
 protected:

  void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> readBytes(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string dir() const { return dir_.string(); }

  // A valid record of arbitrary bytes whose version is "1.21".
  static std::vector<uint8_t> validRecord(std::size_t size = configRecordSize) {
    // Starts from the encoded defaults, so the fields hold sensible values. A smaller size cuts
    // the record short, and a larger one adds 0x5A bytes after it.
    ConfigBytes b = ConfigRecord::defaults().encode();
    std::vector<uint8_t> v(b.begin(), b.end());
    v.resize(size, 0x5A);
    return v;
  }

  TempDir temp_;
  // Initialised from temp_, so it must stay declared after it.
  fs::path dir_ = temp_.path();
};

TEST_F(ConfigFileTest, MissingFileCannotBeOpened) {
  EXPECT_EQ(readConfigFile(dir()).status, ConfigReadStatus::cannotOpen);
  fs::create_directory(dir_ / "dorvterm.cfg");  // a directory is not the file
  EXPECT_EQ(readConfigFile(dir()).status, ConfigReadStatus::cannotOpen);
}

TEST_F(ConfigFileTest, ShortFileCannotBeRead) {
  // The last size is one byte short of a record, the closest length that must still be refused.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, configRecordSize - 1}) {
    writeBytes("dorvterm.cfg", validRecord(size));
    EXPECT_EQ(readConfigFile(dir()).status, ConfigReadStatus::cannotRead) << size;
  }
}

TEST_F(ConfigFileTest, APipeOfThatNameDoesNotHang) {
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here. A
  // reader that waited would hang the whole test run.
  ASSERT_EQ(::mkfifo((dir_ / "dorvterm.cfg").c_str(), 0600), 0);
  EXPECT_EQ(readConfigFile(dir()).status, ConfigReadStatus::cannotRead);
}

TEST_F(ConfigFileTest, LongerFileUsesTheFirstRecord) {
  auto bytes = validRecord(configRecordSize + 500);
  // Byte 142 is the length of userName and the text follows it, so the old bytes after "Bob" are
  // not part of the name.
  bytes[142] = 3;  // userName "Bob"
  bytes[143] = 'B';
  bytes[144] = 'o';
  bytes[145] = 'b';
  writeBytes("dorvterm.cfg", bytes);
  ConfigReadResult r = readConfigFile(dir());
  ASSERT_EQ(r.status, ConfigReadStatus::ok);
  EXPECT_EQ(r.record.userName, "Bob");
}

TEST_F(ConfigFileTest, WrongVersionStillReturnsTheRecord) {
  auto bytes = validRecord();
  // Byte 0 holds the version's length and bytes 1 to 4 its text, so this changes the final digit.
  bytes[4] = '2';  // "1.22"
  bytes[5] = 4;    // comPort
  writeBytes("dorvterm.cfg", bytes);
  ConfigReadResult r = readConfigFile(dir());
  EXPECT_EQ(r.status, ConfigReadStatus::wrongVersion);
  EXPECT_EQ(r.record.comPort, 4);
}

TEST_F(ConfigFileTest, FoundWhateverTheLetterCase) {
  writeBytes("DorvTerm.CFG", validRecord());
  EXPECT_EQ(readConfigFile(dir()).status, ConfigReadStatus::ok);
}

TEST_F(ConfigFileTest, LoadThenSaveKeepsTheFileByteForByte) {
  std::mt19937 random(99);
  auto bytes = validRecord();
  for (std::size_t i = 346; i < 350; ++i) bytes[i] = static_cast<uint8_t>(random());  // reserved1
  // The field starts at 12 with its length byte and "Dorvane.Img" takes the 11 bytes from 13, so
  // the unused tail runs from 24 to 76. Random bytes there show whether a save preserves what
  // decoding does not show as text.
  for (std::size_t i = 13 + 11; i < 77; ++i) bytes[i] = static_cast<uint8_t>(random());  // after imageFileName's text
  writeBytes("DORVTERM.CFG", bytes);

  ConfigReadResult r = readConfigFile(dir());
  ASSERT_EQ(r.status, ConfigReadStatus::ok);
  ASSERT_EQ(writeConfigFile(r.record, dir()), 0);
  EXPECT_FALSE(fs::exists(dir_ / "dorvterm.cfg")) << "the existing spelling is rewritten";
  EXPECT_EQ(readBytes("DORVTERM.CFG"), bytes);
}

TEST_F(ConfigFileTest, SaveCreatesTheFileWithVersionSet) {
  ConfigRecord r = ConfigRecord::defaults();
  // Reading back reports ok, so the writer must have stored the current version instead of this
  // one. reserved1 has to pass through unchanged.
  r.version = "0.99";
  r.reserved1 = 77;
  ASSERT_EQ(writeConfigFile(r, dir()), 0);
  auto bytes = readBytes("dorvterm.cfg");
  ASSERT_EQ(bytes.size(), configRecordSize);
  ConfigReadResult back = readConfigFile(dir());
  ASSERT_EQ(back.status, ConfigReadStatus::ok);
  EXPECT_EQ(back.record.reserved1, 77);
}

TEST_F(ConfigFileTest, SaveTruncatesALongerFile) {
  // Without cutting the file, the bytes after the first record would remain and the size would
  // stay 9000.
  writeBytes("dorvterm.cfg", validRecord(9000));
  ASSERT_EQ(writeConfigFile(ConfigRecord::defaults(), dir()), 0);
  EXPECT_EQ(fs::file_size(dir_ / "dorvterm.cfg"), configRecordSize);
}

TEST_F(ConfigFileTest, SaveKeepsTheModeAndLeavesNoTemporaryFile) {
  writeBytes("dorvterm.cfg", validRecord());
  // Owner-only access is set explicitly so that it differs from what a new file usually gets. A
  // save that replaces the file has to carry the mode over.
  fs::permissions(dir_ / "dorvterm.cfg", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(writeConfigFile(ConfigRecord::defaults(), dir()), 0);
  EXPECT_EQ(fs::status(dir_ / "dorvterm.cfg").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(ConfigFileTest, SaveWritesThroughASymbolicLink) {
  fs::create_directory(dir_ / "real");
  writeBytes("real/dorvterm.cfg", validRecord());
  // A relative target is resolved from the link's own directory, so this points to
  // dir_/real/dorvterm.cfg.
  fs::create_symlink("real/dorvterm.cfg", dir_ / "dorvterm.cfg");
  ConfigRecord r = ConfigRecord::defaults();
  r.userName = "Linked";
  ASSERT_EQ(writeConfigFile(r, dir()), 0);
  EXPECT_TRUE(fs::is_symlink(dir_ / "dorvterm.cfg"));
  EXPECT_EQ(readConfigFile((dir_ / "real").string()).record.userName, "Linked");
}

// A save through a link under a file-size limit smaller than the record: the save
// fails and the linked file keeps every byte (it was once rewritten in place and cut
// off at the limit).
TEST_F(ConfigFileTest, AFailedSaveThroughALinkLeavesTheFileWhole) {
  fs::create_directory(dir_ / "real");
  writeBytes("real/dorvterm.cfg", validRecord());
  fs::create_symlink("real/dorvterm.cfg", dir_ / "dorvterm.cfg");
  // The size limit applies to a whole process and its hard value cannot normally be raised again,
  // so it is set in a child and the test runner stays unlimited.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Going over the limit raises SIGXFSZ, which kills the process by default. With the signal
    // ignored, the write fails with EFBIG and the save can report it.
    std::signal(SIGXFSZ, SIG_IGN);
    // 4096 is below the record's 5504 bytes, so the save cannot complete. The child hands its
    // verdict back through its exit code.
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(writeConfigFile(ConfigRecord::defaults(), dir()) == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save reports the limit";
  EXPECT_EQ(readBytes("real/dorvterm.cfg"), validRecord());
  // One entry in the real directory means that the failed save left no temporary file beside the
  // target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 1);
}

TEST_F(ConfigFileTest, ADirectoryOfThatNameIsRefused) {
  fs::create_directory(dir_ / "dorvterm.cfg");
  EXPECT_EQ(writeConfigFile(ConfigRecord::defaults(), dir()), EISDIR);
  EXPECT_TRUE(fs::is_directory(dir_ / "dorvterm.cfg"));
}

TEST_F(ConfigFileTest, SaveIntoAMissingDirectoryFails) {
  EXPECT_NE(writeConfigFile(ConfigRecord::defaults(), (dir_ / "nowhere").string()), 0);
}

}  // namespace
}  // namespace dorv
