/*
 * Puts text on a screen, writes it out as an image and compares the file. Rows 1 to 24 become one
 * line each without their trailing blanks, and further images are appended. The argument to
 * writeScreenImage is the number of rows left out at the bottom. If the file cannot be opened, the
 * call returns false after a timed notice, with the screen put back.
 */
#include "terminal/session/screen_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "window_fixture.h"

namespace dorv {
namespace {

struct ScreenImageTest : ::testing::Test {
  testing::WindowFixture bench;
  TempDir dir;
  std::string imageFileName = dir.file("Dorvane.IMG");
  ScreenImage image{bench.windows, imageFileName};

  void show(int column, int row, std::string_view text) {
    for (char c : text) bench.screen.put(column++, row, static_cast<uint8_t>(c), 0x1E);
  }
  int lineCount() {
    const std::string text = dir.readText("Dorvane.IMG");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
};

TEST_F(ScreenImageTest, RowsBecomeLinesWithoutTrailingBlanks) {
  show(1, 1, "Welcome");
  show(1, 3, "0123456789");
  // Starting in column 5 leaves four blanks in front, which must be kept like the double blanks
  // inside.
  show(5, 24, "last  row  \xB0\xDB");
  show(1, 25, "status line");
  ASSERT_TRUE(image.writeScreenImage(0));
  std::string expected = "Welcome\n\n0123456789\n";
  // Rows 4 to 23 are blank but still give 20 lines. Row 25 is missing from the expected text.
  for (int row = 4; row <= 23; ++row) expected += "\n";
  expected += "    last  row  \xB0\xDB\n";
  EXPECT_EQ(dir.readText("Dorvane.IMG"), expected);
}

TEST_F(ScreenImageTest, ImagesFollowOneAnotherAndThePageLeavesFourRowsOut) {
  show(1, 20, "row twenty");
  show(1, 21, "help window");
  ASSERT_TRUE(image.writeScreenImage(0));
  ASSERT_TRUE(image.writeScreenImage(0));
  EXPECT_EQ(lineCount(), 48);
  // Leaving out four rows drops 21 to 24 and adds 20 lines to the 48 of the two full images, so
  // the file ends with row 20.
  ASSERT_TRUE(image.writeScreenImage(4));
  EXPECT_EQ(lineCount(), 68);
  const std::string text = dir.readText("Dorvane.IMG");
  EXPECT_TRUE(text.ends_with("row twenty\n"));
}

TEST_F(ScreenImageTest, ABlankScreenGivesTwentyFourEmptyLines) {
  ASSERT_TRUE(image.writeScreenImage(0));
  EXPECT_EQ(dir.readText("Dorvane.IMG"), std::string(24, '\n'));
}

TEST_F(ScreenImageTest, ANewImageFileIsTheUsersAlone) {
  ASSERT_TRUE(image.writeScreenImage(0));
  struct stat info {};
  ASSERT_EQ(::stat(imageFileName.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ScreenImageTest, AFileThatCannotBeCreatedShowsTheErrorForASecond) {
  imageFileName = dir.file("no-such-directory/Dorvane.IMG");
  show(1, 1, "terminal text");
  const VideoBuffer before = bench.screen.videoBuffer;
  // What the user sees when the notice is shown, and when.
  struct SeenDisplay final : DisplayRefresh {
    explicit SeenDisplay(testing::WindowFixture& f) : fixture(f) {}
    void refreshDisplay(bool force) override {
      // Refreshes that are not forced are passed over; the text and tick kept are those of the
      // latest forced one.
      if (!force) return;
      message = fixture.text(22, 15, 23);
      at = fixture.clock.ticks();
    }
    testing::WindowFixture& fixture;
    std::string message;
    int64_t at = -1;
  } seen{bench};
  // Shares the fixture's console, keyboard and clock but refreshes through seen, so the notice can
  // be read while it is up.
  WindowLibrary windows{bench.console, bench.keyboard, bench.clock, seen};
  ScreenImage shown{windows, imageFileName};
  EXPECT_FALSE(shown.writeScreenImage(0));
  EXPECT_EQ(seen.message, "Can't Open Image File !");
  EXPECT_EQ(bench.clock.ticks() - seen.at, imageErrorTicks);
  // Covers colours as well as characters, so the notice must leave no trace.
  EXPECT_EQ(bench.screen.videoBuffer, before);
  EXPECT_FALSE(std::filesystem::exists(imageFileName));
}

}  // namespace
}  // namespace dorv
