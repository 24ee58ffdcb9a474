/*
 * Checks an upload that sends a file to the line one byte at a time. The tests write a file into a
 * temporary directory, start the upload and then call asciiUploadStep by hand, where the program
 * would do so when idle. Results are read from the recording line, the recorded tones and the
 * virtual clock, so no real time passes. With sounds on, a finished upload is recognised by
 * sixteen tones.
 */
#include "terminal/transfer/ascii_upload.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "transfer_rig.h"

namespace dorv {
namespace {

class AsciiUploadTest : public ::testing::Test {
 protected:
  AsciiUploadTest() : upload(world.windows, world.line, world.carrier, world.log, world.speaker, world.config) {
    world.config.soundsOn = true;
  }
  TempDir dir;
  TransferWorld world;
  // Declared after world, whose members its constructor takes, so it is built after them and
  // destroyed before them.
  AsciiUpload upload;
};

TEST_F(AsciiUploadTest, AnEmptyFileShowsTheWindowAndEndsAtOnceWithTheSound) {
  dir.write("empty.txt", std::string_view(""));
  upload.startAsciiUpload(dir.file("empty.txt"));
  EXPECT_FALSE(upload.active());
  EXPECT_EQ(world.clock.nowMillis(), 27 * tickMillis);  // the start window stood its time
  EXPECT_TRUE(world.line.bytes.empty());
  EXPECT_EQ(world.speaker.tones.size(), 16u);
}

TEST_F(AsciiUploadTest, TheFileGoesOutByteForByteOneAnIdlePass) {
  // Eight bytes, the closing 0x1A among them: it goes out as data and does not end the file early.
  // The eighth step sends it and also ends the upload.
  dir.write("lines.txt", std::string_view("ab\r\nc\r\n\x1a", 8));
  upload.startAsciiUpload(dir.file("lines.txt"));
  ASSERT_TRUE(upload.active());
  for (int pass = 1; pass <= 8; ++pass) {
    upload.asciiUploadStep();
    EXPECT_EQ(world.line.bytes.size(), static_cast<std::size_t>(pass));
  }
  EXPECT_EQ(world.line.bytes, std::string("ab\r\nc\r\n\x1a", 8));
  EXPECT_FALSE(upload.active());
  EXPECT_EQ(world.speaker.tones.size(), 16u);
}

TEST_F(AsciiUploadTest, EscStopsItAfterAtMostOneMoreByteAndOtherKeysAreNotSent) {
  dir.write("long.txt", std::string(100, 'x'));
  upload.startAsciiUpload(dir.file("long.txt"));
  upload.asciiUploadStep();
  world.keys.push('q');
  upload.asciiUploadStep();  // takes and drops the q
  world.keys.push(keys::esc);
  // The step that reads Esc still sends its byte, which makes the third x; the step after it adds
  // nothing.
  upload.asciiUploadStep();
  EXPECT_FALSE(upload.active());
  EXPECT_EQ(world.line.bytes, "xxx");
  upload.asciiUploadStep();
  EXPECT_EQ(world.line.bytes, "xxx");
}

TEST_F(AsciiUploadTest, AFileThatCannotBeOpenedSendsNothing) {
  // Queued in advance, because the error window waits for a key and nobody is there to press one.
  world.keys.push(keys::esc);
  upload.startAsciiUpload(dir.file("missing.txt"));
  EXPECT_FALSE(upload.active());
  EXPECT_TRUE(world.keys.sawAnywhere("Can Not Open File To Upload !"));
  EXPECT_TRUE(world.speaker.tones.empty());
}

TEST_F(AsciiUploadTest, ASecondStartClosesTheFirstUpload) {
  dir.write("one.txt", std::string("1111"));
  dir.write("two.txt", std::string("22"));
  upload.startAsciiUpload(dir.file("one.txt"));
  upload.asciiUploadStep();
  upload.startAsciiUpload(dir.file("two.txt"));
  while (upload.active()) upload.asciiUploadStep();
  // One byte of the first file had gone out before the second start; its other three are dropped.
  EXPECT_EQ(world.line.bytes, "122");
}

}  // namespace
}  // namespace dorv
