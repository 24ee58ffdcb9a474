/*
 * Drives FastMenus with received bytes and checks the screen it leaves, using databases built on
 * disk in a temporary directory. The fixture wires a real console, keyboard, window library and
 * screen writer around it; start must come before any byte is received. A completed code looks its
 * key up in the chosen database and draws the stored screen, while the writer handles the same
 * bytes as ordinary text.
 */
#include "terminal/screendb/fast_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/keyboard.h"
#include "support/recording_log.h"
#include "support/status_redraw_counter.h"
#include "support/temp_dir.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/dialogs/file_search.h"
#include "terminal/screendb/fast_menu_code.h"
#include "terminal/screendb/screen_data_record.h"
#include "terminal/screendb/screen_db_builder.h"

namespace dorv {
namespace {

// Keys for the dialogs, with a copy of the screen taken as each is handed out.
class WatchingKeys final : public KeySource {
 public:
  WatchingKeys(const Screen& screen, std::vector<KeyWord> keys) : screen_(screen), keys_(std::move(keys)) {}
  std::optional<KeyWord> nextKey(int timeoutMillis) override {
    if (next_ == keys_.size()) {
      // Once the keys run out, a timed wait just reports no key. A negative timeout would wait
      // forever, so it throws, and a dialog that wants more keys than planned fails the test
      // instead of hanging it.
      if (timeoutMillis >= 0) return std::nullopt;
      throw KeysExhausted();
    }
    // The copy is taken before the key is returned, so it shows what the user would see while the
    // dialog waits for that key.
    seen.push_back(screen_.videoBuffer);
    return keys_[next_++];
  }
  bool allUsed() const { return next_ == keys_.size(); }
  std::vector<VideoBuffer> seen;

 private:
  const Screen& screen_;
  std::vector<KeyWord> keys_;
  std::size_t next_ = 0;
};

std::string rowText(const VideoBuffer& b, int row, int col, std::size_t length) {
  std::string s;
  for (std::size_t i = 0; i < length; ++i) s += static_cast<char>(b[Screen::offsetOf(col + static_cast<int>(i), row)]);
  return s;
}

VideoBuffer filled(uint8_t ch, uint8_t attr) {
  VideoBuffer image;
  for (std::size_t i = 0; i < image.size(); i += 2) {
    image[i] = ch;
    image[i + 1] = attr;
  }
  return image;
}

class FastMenusTest : public ::testing::Test {
 protected:
  void start(std::vector<KeyWord> typed) {
    keys = std::make_unique<WatchingKeys>(screen, std::move(typed));
    keyboard = std::make_unique<Keyboard>(*keys);
    windows = std::make_unique<WindowLibrary>(console, *keyboard, clock);
    writer = std::make_unique<ScreenWriter>(console);
    menus = std::make_unique<FastMenus>(*windows, state, config, *writer);
    // Row 25 is left out of the window; it belongs to the status line.
    console.window(1, 1, 80, 24);
  }
  // A failed assertion here ends only this helper, not the test that called it.
  void buildBoard(const std::string& name) {
    ScreenDbBuilder builder;
    std::string error;
    ASSERT_TRUE(builder.add(0x02081845, fullScreenMode, filled('M', 0x1E), error));
    ASSERT_TRUE(builder.add(0x10, overlayMode, filled('o', 0x2F), error));
    ASSERT_TRUE(builder.write(dir.file(name), error)) << error;
  }
  // The receive chain's order for each byte: detector, then the screen writer.
  void receive(const std::string& bytes) {
    for (char ch : bytes) {
      auto c = static_cast<uint8_t>(ch);
      menus->feedReceived(c);
      writer->writeReceived(c);
    }
  }
  static std::string code(uint32_t key) {
    auto c = FastMenuCode::forKey(key);
    return {c.bytes.begin(), c.bytes.end()};
  }

  TempDir dir;
  Screen screen;
  Console console{screen};
  VirtualClock clock;
  CallState state;
  ConfigRecord config;
  std::unique_ptr<WatchingKeys> keys;
  std::unique_ptr<Keyboard> keyboard;
  std::unique_ptr<WindowLibrary> windows;
  std::unique_ptr<FastMenus> menus;
  std::unique_ptr<ScreenWriter> writer;
};

TEST_F(FastMenusTest, FullScreenSurvivesTheBoardsClearAndTheSecondClearWipesIt) {
  config.bbsDataPath = dir.path();
  start({});
  buildBoard("BOARD");
  menus->setDatabase("BOARD");
  receive("Welcome!\r\n");
  EXPECT_EQ(menus->feedReceived('x'), std::nullopt);
  // A code is twelve bytes. The last backspace is held back and fed by hand, because receive drops
  // the outcome that completing the code returns.
  receive(code(0x02081845).substr(0, 11));
  EXPECT_EQ(menus->feedReceived(0x08), LookupOutcome::shown);
  EXPECT_EQ(screen.charAt(1, 1), 'M');
  EXPECT_EQ(screen.charAt(80, 24), 'M');
  // A full screen blocks the next erase-display, which would otherwise wipe it as soon as the
  // board starts sending its own copy. The block is used up by that one erase, so the second
  // clears as usual.
  EXPECT_FALSE(writer->clearAllowed());
  // The board goes on to send the same menu, starting with an erase-display.
  receive("\x1b[2J");
  EXPECT_EQ(screen.charAt(40, 12), 'M');
  EXPECT_TRUE(writer->clearAllowed());
  receive("\x1b[2J");
  EXPECT_EQ(screen.charAt(40, 12), ' ');
  EXPECT_EQ(screen.charAt(1, 25), ' ');  // the status line is never drawn
}

TEST_F(FastMenusTest, FormFeedAlwaysClears) {
  config.bbsDataPath = dir.path();
  start({});
  buildBoard("BOARD");
  menus->setDatabase("BOARD");
  // The full screen has just blocked erase-display, yet the form feed gets through.
  receive(code(0x02081845) + "\x0c");
  EXPECT_EQ(screen.charAt(40, 12), ' ');
}

TEST_F(FastMenusTest, OverlayAfterText) {
  config.bbsDataPath = dir.path();
  start({});
  buildBoard("BOARD");
  menus->setDatabase("BOARD");
  receive("\x1b[2JHi" + code(0x10));
  // The text before the code keeps its characters and attribute; the overlay shows from column 3
  // on.
  EXPECT_EQ(rowText(screen.videoBuffer, 1, 1, 4), "Hioo");
  EXPECT_EQ(screen.attrAt(1, 1), 0x07);
  EXPECT_EQ(screen.attrAt(3, 1), 0x2F);
  // Unlike a full screen, an overlay does not block the next erase-display.
  EXPECT_TRUE(writer->clearAllowed());
}

TEST_F(FastMenusTest, NoDatabaseChosenMeansCodesDoNothing) {
  start({});
  receive("text " + code(0x02081845));
  // The backspaces put all the code's characters in column 6, one over the other, and the blank
  // comes last, so nothing of the code stays visible.
  EXPECT_EQ(rowText(screen.videoBuffer, 1, 1, 6), "text  ");
  EXPECT_TRUE(keys->seen.empty());
}

TEST_F(FastMenusTest, MissingFilesShowTheDataFileErrorUntilEsc) {
  config.bbsDataPath = dir.path();
  // The first error takes x, Enter and Esc; the last Esc is for the second error.
  start({'x', keys::enter, keys::esc, keys::esc});
  menus->setDatabase("GONE");
  receive("abc");
  const VideoBuffer before = screen.videoBuffer;
  receive(code(0x02081845));
  ASSERT_EQ(keys->seen.size(), 3u);  // x and Enter are ignored
  const VideoBuffer& shown = keys->seen.front();
  EXPECT_EQ(rowText(shown, 11, 36, 13), "[ E R R O R ]");
  EXPECT_EQ(rowText(shown, 13, 32, 17), "Data File Error !");
  EXPECT_EQ(rowText(shown, 15, 32, 17), "<Esc> To Continue");
  // The code's characters all fell in column 4, after "abc", and ended with a blank, so closing
  // the window must give back exactly the earlier screen.
  EXPECT_EQ(screen.videoBuffer, before);
  receive(code(0x02081845));  // every code shows it again
  EXPECT_EQ(keys->seen.size(), 4u);
  EXPECT_TRUE(keys->allUsed());
}

TEST_F(FastMenusTest, ChangeBbsChoosesADatabaseOnDisk) {
  config.bbsDataPath = dir.path();
  config.logOn = true;
  // The database has to be on disk before changeBbs, whose chooser searches the real directory.
  buildBoard("NITEOWL");
  start({'x'});  // the chooser's "Only NITEOWL Found": any key takes it
  DiskFileSearch search;
  FileChooser chooser(*windows, search);
  StatusRedrawCounter statusLine;
  RecordingLog log;
  menus->changeBbs(chooser, statusLine, log);
  EXPECT_EQ(state.bbsName, "NITEOWL");
  EXPECT_EQ(state.bbsBasePath, dir.file("NITEOWL"));
  EXPECT_EQ(statusLine.lines, 1);
  EXPECT_EQ(statusLine.clocks, 1);
  EXPECT_EQ(log.lines, std::vector<std::string>{"Changing To: NITEOWL BBS"});
  // No setDatabase call is needed: the choice alone makes codes work.
  receive(code(0x02081845));
  EXPECT_EQ(screen.charAt(1, 1), 'M');
}

}  // namespace
}  // namespace dorv
