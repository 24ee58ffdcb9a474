/*
 * Notices that the serial driver raises are checked on the drawn screen while they are up. They
 * come and go inside a single driver call, so the tests look from within: one through the forced
 * display refresh during a break, the other through the key request of an open box. Afterwards the
 * screen, the number of boxes and the bytes on the line are compared.
 */
#include "terminal/serial/line_notices.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window_fixture.h"
#include "support/fake_line.h"
#include "terminal/serial/serial_driver.h"

namespace dorv {
namespace {

// What the user's display showed at its last forced refresh.
struct ShownAtRefresh final : DisplayRefresh {
  std::function<void()> take;
  void refreshDisplay(bool force) override {
    if (force && take) take();
  }
};

struct NoticeTest : ::testing::Test, testing::WindowFixture {
  ShownAtRefresh display;
  // Unlike the fixture's own windows, this library is given the display, so its forced refreshes
  // reach the callback.
  WindowLibrary shown{console, keyboard, clock, display};
  FakeLine line{clock};
  LineNotices notices{shown};
  SerialDriver driver{clock, FakeLine::factory(line), &notices};
};

TEST_F(NoticeTest, BreakNoticeShowsWhileTheBreakLastsThenGoes) {
  fillScreen();
  ASSERT_TRUE(driver.openPort(1, 2400, 0x03));
  std::string title, text;
  uint16_t shape = 0;
  // Runs inside sendBreak and overwrites its results at each forced refresh, so the last one
  // counts.
  display.take = [&] {
    title = this->text(30, 10, 28);
    text = this->text(32, 12, 23);
    shape = screen.cursorShape;
  };
  driver.sendBreak();
  EXPECT_NE(title.find("[ BREAK SIGNAL ]"), std::string::npos) << title;
  EXPECT_EQ(text, "Sending Break Signal...");
  EXPECT_EQ(shape, cursorShapeHidden);
  EXPECT_EQ(this->text(30, 12, 28), std::string(28, '.'));
  EXPECT_NE(screen.cursorShape, cursorShapeHidden);
}

// Answers every key request with Esc, noting what the screen showed at that moment.
struct EscWatcher : KeySource {
  explicit EscWatcher(const Screen& s) : screen(s) {}
  // A box asks for a key only once it is drawn, so row 11 holds its message here; returning Esc
  // then closes it.
  std::optional<KeyWord> nextKey(int) override {
    std::string row;
    for (int column = 1; column <= screenColumns; ++column) row += static_cast<char>(screen.charAt(column, 11));
    rows.push_back(row);
    return keys::esc;
  }
  const Screen& screen;
  std::vector<std::string> rows;
};

TEST(LineNotices, BlockedLineShowsTheErrorBoxOnceAndTheDroppedKeysOnce) {
  Screen screen;
  Console console{screen};
  EscWatcher watcher{screen};
  Keyboard keyboard{watcher};
  VirtualClock clock;
  WindowLibrary windows{console, keyboard, clock};
  FakeLine line{clock};
  LineNotices notices{windows};
  SerialDriver driver{clock, FakeLine::factory(line), &notices};
  ASSERT_TRUE(driver.openPort(1, 2400, 0x03));
  line.setClearToSend(false);
  driver.sendByte('a');
  driver.flushOutput();
  driver.sendByte('b');
  driver.flushOutput();
  driver.sendByte('c');
  driver.sendByte('d');
  driver.flushOutput();
  // Three flushes fail on the blocked line, yet each of the two messages appears just once.
  ASSERT_EQ(watcher.rows.size(), 2u);  // each box closed with Esc
  EXPECT_NE(watcher.rows[0].find(LineNotices::sendTimedOutText), std::string::npos) << watcher.rows[0];
  EXPECT_NE(watcher.rows[1].find(LineNotices::typedBytesDroppedText), std::string::npos) << watcher.rows[1];
  EXPECT_EQ(line.sent(), "");
}

}  // namespace
}  // namespace dorv
