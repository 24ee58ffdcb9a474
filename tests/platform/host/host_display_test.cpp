/*
 * Drives a HostDisplay against a terminal that records bytes instead of showing them, with a clock
 * that moves when a test advances it. A test changes the Screen, calls refresh, then takes the
 * recorded bytes and compares them with the escape sequences expected. Taking empties the record,
 * so a later check sees just what was written since. The terminal starts with a redraw request
 * pending, so tests about small changes refresh once first to get the full drawing out of the way.
 */
#include "platform/host/host_display.h"

#include <gtest/gtest.h>

#include <utility>

namespace dorv {
namespace {

class RecordingTerminal final : public DisplayTerminal {
 public:
  bool active() const override { return active_; }
  void write(std::string_view bytes) override {
    written += bytes;
    ++writes;
  }
  TerminalSize size() const override { return size_; }
  // Reading the request clears it, so one resize asks for one redraw and not for another at the
  // next refresh.
  bool takeRedrawRequest() override { return std::exchange(redraw_, false); }
  const DisplayCapabilities& displayCapabilities() const override { return caps_; }

  void resize(int columns, int rows) {
    size_ = {columns, rows};
    redraw_ = true;
  }
  std::string take() { return std::exchange(written, {}); }

  bool active_ = true;
  std::string written;
  int writes = 0;

 private:
  TerminalSize size_{80, 25};
  bool redraw_ = true;
  DisplayCapabilities caps_;
};

class HostDisplayTest : public ::testing::Test {
 protected:
  RecordingTerminal terminal_;
  Screen screen_;
  VirtualClock clock_;
  // Declared last because it is built from the three members above, which must exist first.
  HostDisplay display_{terminal_, screen_, clock_};
};

TEST_F(HostDisplayTest, FirstRefreshClearsAndDrawsAll) {
  screen_.put(1, 1, 0x01, 0x06);
  display_.refresh();
  std::string out = terminal_.take();
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(out.find("☺"), std::string::npos);
  // 80 x 25 is 2000 cells at one byte or more apiece, so a size above 2000 fits a full drawing and
  // not a small update.
  EXPECT_GT(out.size(), 2000u);
}

TEST_F(HostDisplayTest, OftenCostsNothingAndForcedIsAtOnce) {
  display_.refresh();
  terminal_.take();
  screen_.put(5, 5, 'x', 0x07);
  clock_.advance(5);
  display_.refresh();
  EXPECT_EQ(terminal_.take(), "") << "within the interval";
  // The clock now stands 5 ms past the minimum interval since the last drawing, so the x held back
  // above is drawn without being put again.
  clock_.advance(HostDisplay::minIntervalMillis);
  display_.refresh();
  EXPECT_EQ(terminal_.take(), "\x1b[5;5H\x1b[0;37;40mx\x1b[H");

  // The clock has not moved since the last drawing, so force alone gets this through. The sequence
  // names the row first: column 6 of row 5 becomes 5;6.
  screen_.put(6, 5, 'y', 0x07);
  display_.refresh(true);
  EXPECT_EQ(terminal_.take(), "\x1b[5;6H\x1b[0;37;40my\x1b[H");

  int writes = terminal_.writes;
  clock_.advance(100);
  display_.refresh(true);
  EXPECT_EQ(terminal_.writes, writes) << "nothing changed, nothing written";
}

TEST_F(HostDisplayTest, TellsHowLongUntilAnUnforcedRefreshWouldDraw) {
  EXPECT_EQ(display_.millisToNextRefresh(), 0) << "never drawn";
  display_.refresh(true);
  EXPECT_EQ(display_.millisToNextRefresh(), HostDisplay::minIntervalMillis);
  clock_.advance(5);
  EXPECT_EQ(display_.millisToNextRefresh(), HostDisplay::minIntervalMillis - 5);
  clock_.advance(100);
  EXPECT_EQ(display_.millisToNextRefresh(), 0);
}

TEST_F(HostDisplayTest, SmallTerminalGetsTheMessageOnceThenTheScreenWhenLarger) {
  terminal_.resize(70, 20);
  display_.refresh(true);
  std::string out = terminal_.take();
  EXPECT_NE(out.find("This terminal is 70 x 20."), std::string::npos);
  EXPECT_NE(out.find("at least 80 x 25"), std::string::npos);
  // A change to the screen while the message stands writes nothing, yet it is not lost: the z
  // turns up once the window is large enough.
  screen_.put(1, 1, 'z', 0x07);
  display_.refresh(true);
  EXPECT_EQ(terminal_.take(), "");

  terminal_.resize(81, 25);
  display_.refresh(true);
  out = terminal_.take();
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(out.find('z'), std::string::npos);
}

// A program that can do without its last row (the terminal's status line) runs in a
// window one row short; a window smaller still gets the message with its way out.
TEST_F(HostDisplayTest, AWindowOneRowShortShowsAllButTheLastRow) {
  HostDisplay display{terminal_, screen_, clock_, WindowNeeds{24, "Alt-X leaves."}};
  terminal_.resize(80, 24);
  screen_.put(1, 24, 'a', 0x07);
  screen_.put(1, 25, 'b', 0x07);
  // The cursor is put on the row that will be hidden, to show that it moves up to row 24 and keeps
  // column 5.
  screen_.cursorColumn = 5;
  screen_.cursorRow = 25;
  display.refresh(true);
  EXPECT_TRUE(display.fits());
  std::string out = terminal_.take();
  EXPECT_NE(out.find('a'), std::string::npos);
  EXPECT_EQ(out.find('b'), std::string::npos) << "row 25 is not drawn";
  EXPECT_EQ(out.find("\x1b[25;"), std::string::npos) << "nothing is placed on row 25";
  EXPECT_NE(out.rfind("\x1b[24;5H"), std::string::npos) << "the cursor of row 25 stands on row 24";

  terminal_.resize(80, 23);
  display.refresh(true);
  EXPECT_FALSE(display.fits());
  out = terminal_.take();
  EXPECT_NE(out.find("This terminal is 80 x 23.\r\nPlease make it at least 80 x 24 characters.\r\nAlt-X leaves."),
            std::string::npos)
      << out;

  terminal_.resize(80, 25);
  display.refresh(true);
  EXPECT_TRUE(display.fits());
  EXPECT_NE(terminal_.take().find('b'), std::string::npos) << "the last row is back";
}

TEST_F(HostDisplayTest, RedrawAllDrawsEverythingAgain) {
  display_.refresh(true);
  terminal_.take();
  display_.redrawAll();
  display_.refresh(true);
  EXPECT_GT(terminal_.take().size(), 2000u);
}

TEST_F(HostDisplayTest, NothingWhileTheTerminalIsNotOurs) {
  terminal_.active_ = false;
  display_.refresh(true);
  EXPECT_EQ(terminal_.writes, 0);
}

}  // namespace
}  // namespace dorv
