/*
 * Drives the swap engine with two buffers of known contents and a recording runner in place of a
 * real child. On success the buffers are written out, zeroed while the child runs, and filled
 * again afterwards. A failure before the launch must leave the buffers untouched and start
 * nothing. A swap file altered during the run must end in an exception, with the buffers still
 * zero. The duringRun hook is where the tests inspect or damage the file, as it exists only in
 * that span.
 */
#include "terminal/shell/swap_engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>

#include "support/temp_dir.h"
#include "shell_rig.h"

namespace dorv {
namespace {

// Two buffers of odd sizes, so chunks straddle them: 100000 bytes and 7 bytes.
struct Buffers {
  Buffers() : big(100000), small(7) {
    // The count wraps at 256, so 255 is followed by 0. The small buffer holds 200 to 206, which
    // makes its bytes easy to tell from the end of the big one.
    std::iota(big.begin(), big.end(), uint8_t{1});
    std::iota(small.begin(), small.end(), uint8_t{200});
    bigCopy = big;
    smallCopy = small;
  }
  // The spans point into the vectors, so this object must outlive the engine and the vectors must
  // not be resized. Their order here is their order in the swap image.
  SwappableArea area() { return {std::span<uint8_t>(big), std::span<uint8_t>(small)}; }
  bool asBefore() const { return big == bigCopy && small == smallCopy; }
  // Released means zeroed at the same size; the vectors are not shrunk.
  bool released() const {
    return std::all_of(big.begin(), big.end(), [](uint8_t b) { return b == 0; }) &&
           std::all_of(small.begin(), small.end(), [](uint8_t b) { return b == 0; });
  }
  std::vector<uint8_t> big, small, bigCopy, smallCopy;
};

TEST(SwapEngine, ToDiskTheBuffersLeaveMemoryForTheChildAndComeBackWhole) {
  TempDir dir;
  Buffers buffers;
  RecordingRunner runner;
  SwapEngine engine(buffers.area(), std::nullopt, runner);
  const std::string path = dir.file("dorvterm.swp");
  // Shows that the hook ran to its end. A failed ASSERT inside the lambda only leaves the lambda,
  // and a hook that was never called would report nothing.
  bool checked = false;
  runner.duringRun = [&] {
    EXPECT_TRUE(buffers.released());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // 100007 bytes of image, then 12 bytes of check: 8 for the length and 4 for the CRC.
    EXPECT_EQ(info.st_size, 100007 + 12);
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // the session's buffers are the user's alone
    const std::vector<uint8_t> image = dir.read("dorvterm.swp");
    EXPECT_TRUE(std::equal(buffers.bigCopy.begin(), buffers.bigCopy.end(), image.begin()));
    EXPECT_TRUE(std::equal(buffers.smallCopy.begin(), buffers.smallCopy.end(), image.begin() + 100000));
    // Then the image's length and CRC-32, low byte first.
    std::vector<uint8_t> whole = buffers.bigCopy;
    // The checksum runs over both buffers joined, so they are put together here in image order.
    whole.insert(whole.end(), buffers.smallCopy.begin(), buffers.smallCopy.end());
    const uint32_t crc = static_cast<uint32_t>(::crc32(0, whole.data(), static_cast<uInt>(whole.size())));
    // 100007 is 0x186A7, so its low bytes are A7, 86 and 01, followed by five zeros to fill 8
    // bytes.
    const std::vector<uint8_t> check = {0xA7, 0x86, 0x01, 0, 0, 0, 0, 0, static_cast<uint8_t>(crc),
                                        static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc >> 16),
                                        static_cast<uint8_t>(crc >> 24)};
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 100007, image.end()), check);
    checked = true;
  };
  ProgramResult ran;
  EXPECT_EQ(engine.swapToDisk(path, {"/bin/sh", {}, "", -1, -1, ""}, ran), swapResult::ok);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(buffers.asBefore());
}

TEST(SwapEngine, ASwapFileLeftByAnEarlierRunIsTheUsersAloneToo) {
  TempDir dir;
  Buffers buffers;
  RecordingRunner runner;
  SwapEngine engine(buffers.area(), std::nullopt, runner);
  dir.write("dorvterm.swp", std::string_view("left over"));
  // The mode passed when opening a file counts only if the file is created. A leftover file
  // readable by others therefore shows whether the engine narrows the rights itself. The explicit
  // chmod keeps the umask out of the test.
  ASSERT_EQ(::chmod(dir.file("dorvterm.swp").c_str(), 0644), 0);
  mode_t mode = 0;
  // The mode is read during the run and compared afterwards. It starts at 0, so a hook that never
  // ran fails the comparison.
  runner.duringRun = [&] {
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("dorvterm.swp").c_str(), &info), 0);
    mode = info.st_mode & 0777;
  };
  ProgramResult ran;
  EXPECT_EQ(engine.swapToDisk(dir.file("dorvterm.swp"), {"/bin/sh", {}, "", -1, -1, ""}, ran), swapResult::ok);
  EXPECT_EQ(mode, 0600u);
  EXPECT_TRUE(buffers.asBefore());
}

TEST(SwapEngine, ASwapFileThatCannotBeCreatedLeavesEverythingAsItWas) {
  Buffers buffers;
  RecordingRunner runner;
  SwapEngine engine(buffers.area(), std::nullopt, runner);
  ProgramResult ran;
  EXPECT_EQ(engine.swapToDisk("/nonexistent-dir/dorvterm.swp", {}, ran), swapResult::cannotCreate);
  EXPECT_TRUE(runner.launches.empty());
  EXPECT_TRUE(buffers.asBefore());
}

TEST(SwapEngine, AFullDiskGivesCodeTwoAndTheProgramDoesNotRun) {
  // On Linux this device can be opened but every write to it fails with "no space left", which
  // gives a full disk without filling one.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Buffers buffers;
  RecordingRunner runner;
  SwapEngine engine(buffers.area(), std::nullopt, runner);
  ProgramResult ran;
  EXPECT_EQ(engine.swapToDisk("/dev/full", {}, ran), swapResult::writeFailed);
  EXPECT_TRUE(runner.launches.empty());
  // The buffers may be zeroed only once the whole image is written; zeroing them earlier would
  // lose their contents here.
  EXPECT_TRUE(buffers.asBefore());
}

// Whatever happens to the swap file while the child runs, short of nothing, it cannot
// be read back, and nothing of what it holds reaches the buffers.
TEST(SwapEngine, ASwapFileChangedDuringTheChildCannotBeReadBack) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> change;
  };
  // Flips the lowest bit of one byte and leaves the file size alone, so only the stored check can
  // reveal the change.
  const auto changeByte = [](const std::string& path, off_t at) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekg(at);
    const char was = static_cast<char>(file.get());
    // Needed even though the position is known: a file stream must seek between a read and a
    // write, and get() has moved on by one byte.
    file.seekp(at);
    file.put(static_cast<char>(was ^ 0x01));
  };
  // The offsets follow the file's layout: image at 0 to 100006, length at 100007 to 100014, CRC at
  // 100015 to 100018. The cases touch each of these parts as well as the size and the kind of the
  // file.
  const Case cases[] = {
      {"gone", [](const std::string& path) { ::unlink(path.c_str()); }},
      {"cut short", [](const std::string& path) { ::truncate(path.c_str(), 5000); }},
      {"without its check", [](const std::string& path) { ::truncate(path.c_str(), 100007); }},
      {"one byte longer", [](const std::string& path) { std::ofstream(path, std::ios::app) << 'x'; }},
      {"a bit of the image changed", [&](const std::string& path) { changeByte(path, 50000); }},
      {"a bit of its last byte changed", [&](const std::string& path) { changeByte(path, 100006); }},
      {"a bit of the checksum changed", [&](const std::string& path) { changeByte(path, 100007 + 8); }},
      {"a bit of the length changed", [&](const std::string& path) { changeByte(path, 100007); }},
      {"zeros of the same size", [](const std::string& path) {
         // The size is right here, but the stored length reads 0 instead of 100007.
         std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(100007 + 12, '\0');
       }},
      {"a folder", [](const std::string& path) {
         ::unlink(path.c_str());
         ::mkdir(path.c_str(), 0700);
       }},
  };
  for (const Case& c : cases) {
    // Everything is made anew for each case, because a failed read back leaves the buffers zeroed
    // and the file damaged.
    TempDir dir;
    Buffers buffers;
    RecordingRunner runner;
    SwapEngine engine(buffers.area(), std::nullopt, runner);
    const std::string path = dir.file("dorvterm.swp");
    runner.duringRun = [&] { c.change(path); };
    ProgramResult ran;
    EXPECT_THROW(engine.swapToDisk(path, {}, ran), SwapReadBackFailure) << c.name;
    // The buffers stay all zero: not even the undamaged part of the image may be copied back
    // before the check has passed.
    EXPECT_TRUE(buffers.released()) << c.name;
  }
}

TEST(SwapEngine, ExpandedMemoryNeedsItsPagesBeforeAnythingIsGivenUp) {
  Buffers buffers;  // 100007 bytes: 6251 paragraphs, so 7 pages of 16 KB
  // Shared by the three engines below, so the empty launch list covers both refusals and the final
  // count of 1 belongs to the last engine alone.
  RecordingRunner runner;
  {
    SwapEngine none(buffers.area(), std::nullopt, runner);
    ProgramResult ran;
    EXPECT_FALSE(none.emsPresent());
    EXPECT_EQ(none.swapToEms({}, ran), swapResult::cannotAllocate);
  }
  // The size is given in KB: 96 / 16 = 6 pages, one fewer than the 7 needed.
  SwapEngine tooSmall(buffers.area(), 96, runner);  // 6 pages
  EXPECT_EQ(tooSmall.emsPagesNeeded(), 7u);
  ProgramResult ran;
  EXPECT_EQ(tooSmall.swapToEms({}, ran), swapResult::cannotAllocate);
  EXPECT_TRUE(runner.launches.empty());
  EXPECT_TRUE(buffers.asBefore());

  // 112 / 16 = 7 pages, exactly enough, so this is the smallest size that works.
  SwapEngine enough(buffers.area(), 112, runner);
  // Set only now, as the two refused swaps must not reach the runner at all.
  runner.duringRun = [&] { EXPECT_TRUE(buffers.released()); };
  EXPECT_EQ(enough.swapToEms({}, ran), swapResult::ok);
  EXPECT_EQ(runner.launches.size(), 1u);
  EXPECT_TRUE(buffers.asBefore());
}

}  // namespace
}  // namespace dorv
