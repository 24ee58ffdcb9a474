/*
 * Runs the back-scroll viewer on scripted keys and checks the pages it drew. A test records lines,
 * queues keys with Esc last, calls backScrollView() once and only then looks at the screen
 * pictures, one taken before each key was read. Picture 0 is thus the opening page, and the effect
 * of key k is seen in picture k + 1. Keys typed into the find prompt count too, so the indexes
 * jump in the search tests.
 */
#include "terminal/session/back_scroll_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/snapshot_keys.h"
#include "support/snapshot_window_bench.h"
#include "support/temp_dir.h"

namespace dorv {
namespace {

using testing::rowText;

class CountingTagging final : public ScreenFileTagging {
 public:
  void tagFilesOnScreen() override { ++runs; }
  int runs = 0;
};

// Members are set up in the order written: imageFileName needs dir, image needs the name, and
// viewer comes last because it is given lines, image and tagging.
struct BackScrollViewTest : ::testing::Test, testing::SnapshotWindowBench {
  TempDir dir;
  std::string imageFileName = dir.file("view.img");
  ScreenImage image{windows, imageFileName};
  CountingTagging tagging;
  BackScroll lines;
  BackScrollViewer viewer{lines, windows, widgets, image, tagging};

  BackScrollViewTest() {
    // Marked cells and an unusual cursor place let a test tell whether the viewer put both back.
    for (int row = 1; row <= 24; ++row)
      for (int column = 1; column <= screenColumns; ++column) screen.put(column, row, '#', 0x1F);
    screen.cursorColumn = 33;
    screen.cursorRow = 12;
  }

  // Lines "line 1" .. "line n", the last one not ended, so it is the newest.
  void recordLines(int n, const std::function<std::string(int)>& text = {}) {
    for (int k = 1; k <= n; ++k) {
      const std::string line = text ? text(k) : "line " + std::to_string(k);
      // CR and LF go before each line but the first; the comma keeps both calls under the one if.
      if (k > 1) lines.recordBackScroll(13), lines.recordBackScroll(10);
      for (char c : line) lines.recordBackScroll(static_cast<uint8_t>(c));
    }
  }
  // The page (rows 1-20) before key number k was read.
  std::vector<std::string> page(std::size_t k) const {
    std::vector<std::string> rows;
    // at() throws if the viewer read fewer keys than the test counts on.
    for (int row = 1; row <= backScrollPageRows; ++row) rows.push_back(rowText(keys.shots.at(k), row));
    return rows;
  }
  std::string top(std::size_t k) const { return page(k).front(); }
  std::string bottom(std::size_t k) const { return page(k).back(); }
};

TEST_F(BackScrollViewTest, RightAfterStartTheViewerShowsTwentyBlankRowsAndItsHelp) {
  const VideoBuffer before = screen.videoBuffer;
  keys.push(keys::esc);
  viewer.backScrollView();
  for (const auto& row : page(0)) EXPECT_EQ(row, "");
  EXPECT_EQ(rowText(keys.shots[0], 22, 2, 74),
            "   \x18 \x19 PgUp PgDn Home End - View  I-Image  F-Find  T-Tag  N-Next  Esc-End");
  EXPECT_NE(rowText(keys.shots[0], 21).find("[ BACK SCROLL ]"), std::string::npos);
  EXPECT_EQ(screen.videoBuffer, before);
  EXPECT_EQ(screen.cursorColumn, 33);
  EXPECT_EQ(screen.cursorRow, 12);
  EXPECT_TRUE(screen.cursorVisible());
}

TEST_F(BackScrollViewTest, TheFirstPageEndsBeforeTheNewestLineAndDownBringsItIn) {
  recordLines(100);
  keys.push({keys::down, keys::up, keys::esc});
  viewer.backScrollView();
  // The newest line is 100, so the opening page starts 20 above it and covers 80 to 99.
  EXPECT_EQ(top(0), "line 80");
  EXPECT_EQ(bottom(0), "line 99");
  EXPECT_EQ(top(1), "line 81");
  EXPECT_EQ(bottom(1), "line 100");
  EXPECT_EQ(top(2), "line 80");
  EXPECT_EQ(bottom(2), "line 99");
}

TEST_F(BackScrollViewTest, MovingKeysStopAtTheEndsOfTheRing) {
  recordLines(300);
  keys.push({keys::home, keys::up, keys::pgDn, keys::end, keys::pgUp, keys::down, keys::pgDn, keys::pgDn,
             keys::down, keys::esc});
  viewer.backScrollView();
  // With 300 lines recorded the ring keeps 51 to 300. PgDn and PgUp move by 20: 51 to 71, 280 to
  // 260, 261 to 281. From 281 a full page would reach 301, so the view stops at 300.
  EXPECT_EQ(top(0), "line 280");
  EXPECT_EQ(top(1), "line 51");  // Home: the oldest line kept
  EXPECT_EQ(top(2), "line 51");  // Up stops there
  EXPECT_EQ(top(3), "line 71");
  EXPECT_EQ(top(4), "line 280");  // End
  EXPECT_EQ(top(5), "line 260");
  EXPECT_EQ(top(6), "line 261");
  EXPECT_EQ(top(7), "line 281");
  // PgDn stops with the newest line on top; the rows under it are blank.
  EXPECT_EQ(top(8), "line 300");
  EXPECT_EQ(page(8)[1], "");
  EXPECT_EQ(top(9), "line 300");
}

TEST_F(BackScrollViewTest, ALineStepScrollsThePageAndTheFillStaysBlank) {
  recordLines(5);
  keys.push({keys::home, keys::down, keys::down, keys::esc});
  viewer.backScrollView();
  EXPECT_EQ(page(1), (std::vector<std::string>{"line 1", "line 2", "line 3", "line 4", "line 5", "", "", "", "",
                                               "", "", "", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(page(2)[0], "line 2");
  EXPECT_EQ(page(2)[3], "line 5");
  EXPECT_EQ(page(2)[4], "");
  EXPECT_EQ(page(3)[0], "line 3");
  EXPECT_EQ(page(3)[2], "line 5");
  for (std::size_t row = 3; row < 20; ++row) EXPECT_EQ(page(3)[row], "") << row;
}

TEST_F(BackScrollViewTest, FindIgnoresCaseUnlessAsked) {
  recordLines(60, [](int k) { return k == 10 ? "Welcome to the BBS" : "line " + std::to_string(k); });
  keys.push('F');
  keys.pushText("bbs");
  // End moves off the match first; the page it shows, 40 to 59, is what the failed second search
  // must leave alone.
  keys.push({keys::enter, 'N', keys::end, 'F'});
  keys.pushText("bbs");
  keys.push({keys::enter, 'Y', keys::esc});
  viewer.backScrollView();
  // F, b, b, s, Enter, N (the case question), then the page.
  EXPECT_EQ(top(6), "Welcome to the BBS");
  // Case-sensitive: no match, the view stays where End put it.
  EXPECT_EQ(top(13), "line 40");
}

TEST_F(BackScrollViewTest, FindNextGoesOnFromTheMatchAndStartsAgainAfterTheLast) {
  recordLines(100, [](int k) { return k == 20 || k == 50 || k == 70 ? "file" + std::to_string(k) + ".zip" : "line"; });
  keys.push('f');
  keys.pushText("ZIP");
  keys.push({keys::enter, keys::enter});  // Enter takes the preset No
  // The first match is in picture 6: f, three letters and two Enters come before it.
  keys.push({'n', 'n', 'n', 'n', keys::esc});
  viewer.backScrollView();
  EXPECT_EQ(top(6), "file20.zip");
  EXPECT_EQ(top(7), "file50.zip");
  EXPECT_EQ(top(8), "file70.zip");
  EXPECT_EQ(top(9), "file70.zip");  // nothing more: the view stays
  EXPECT_EQ(top(10), "file20.zip");  // and the next search starts from the oldest line
}

TEST_F(BackScrollViewTest, AnEmptyOrEscapedFindChangesNothing) {
  recordLines(50);
  keys.push({'F', keys::enter, 'F', 'x', keys::esc, 'N', keys::esc});
  viewer.backScrollView();
  // Pictures 2, 5 and 6 follow the empty find, the escaped one and N; the opening page starts at
  // 50 - 20 = 30.
  EXPECT_EQ(top(2), "line 30");
  EXPECT_EQ(top(5), "line 30");
  EXPECT_EQ(top(6), "line 30");
}

TEST_F(BackScrollViewTest, ImageTakesThePageAndTagRunsTheTaggingTool) {
  recordLines(30);
  keys.push({'I', 't', 'T', keys::esc});
  viewer.backScrollView();
  const std::string text = dir.readText("view.img");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20);
  EXPECT_TRUE(text.starts_with("line 10\nline 11\n"));
  EXPECT_EQ(tagging.runs, 2);
}

}  // namespace
}  // namespace dorv
