/*
 * Feeds raw terminal bytes through a pipe to HostKeys and checks the keys it decodes, how it waits
 * and when it asks for a display refresh. The argument of nextKey is the longest wait in
 * milliseconds: 0 polls, and no key in that time gives nullopt. Bytes of an unfinished sequence
 * stay with the reader between calls, so a sequence may arrive in pieces.
 */
#include "platform/host/host_keys.h"

#include "platform/host/host_signals.h"
#include "platform/pc/scan_codes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <string_view>

namespace dorv {
namespace {

// HostKeys on the read end of a pipe: what a test writes is what the terminal sent.
class HostKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(fds_), 0); }
  void TearDown() override {
    ::close(fds_[0]);
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int fds_[2] = {-1, -1};
  SystemClock clock_;
};

TEST_F(HostKeysTest, KeysThatArrivedTogether) {
  HostKeys keys(fds_[0], clock_);
  type("a\x1b[A\x1bx");
  EXPECT_EQ(keys.nextKey(0), 'a');
  EXPECT_EQ(keys.nextKey(0), keys::up);
  EXPECT_EQ(keys.nextKey(0), keys::alt(scan::altX));
  EXPECT_EQ(keys.nextKey(0), std::nullopt);
}

TEST_F(HostKeysTest, LoneEscIsEscAfterTheShortWait) {
  HostKeys keys(fds_[0], clock_);
  type("\x1b");
  EXPECT_EQ(keys.nextKey(1000), keys::esc);
}

TEST_F(HostKeysTest, PollingNeverBlocksOnAHalfSequence) {
  HostKeys keys(fds_[0], clock_);
  type("\x1b[");
  // The two bytes read so far are kept, so the B typed next completes ESC [ B, the down arrow, and
  // is not taken as a letter.
  EXPECT_EQ(keys.nextKey(0), std::nullopt);
  type("B");
  EXPECT_EQ(keys.nextKey(0), keys::down);
}

TEST_F(HostKeysTest, DisplayIsBroughtUpToDateBeforeWaiting) {
  struct CountedRefreshes final : DisplayRefresh {
    int forced = 0;
    void refreshDisplay(bool force) override { forced += force ? 1 : 0; }
  } display;
  HostKeys keys(fds_[0], clock_, KeyDialect::xterm, display);
  const int& refreshes = display.forced;
  type("k");
  EXPECT_EQ(keys.nextKey(50), 'k');
  EXPECT_EQ(refreshes, 0) << "a key that waits needs no wait";
  EXPECT_EQ(keys.nextKey(20), std::nullopt);
  EXPECT_EQ(refreshes, 1);
}

// The window changes just after the display was brought up to date, before the wait for
// a key has begun: the wait still ends for the redraw, rather than sleeping until a key.
TEST_F(HostKeysTest, AChangeOfSizeJustBeforeTheWaitIsNotSleptThrough) {
  int terminal[2] = {-1, -1};
  ASSERT_EQ(::pipe(terminal), 0);
  TerminalRestore restore;
  restore.inputFd = terminal[0];
  restore.outputFd = terminal[1];
  ASSERT_TRUE(takeSignals(restore));
  struct ResizedAfterRefresh final : DisplayRefresh {
    int typedFd = -1;
    int refreshes = 0;
    bool redrawn = false;
    void refreshDisplay(bool) override {
      ++refreshes;
      // The first refresh takes any old request and then raises the signal, so a new request is
      // pending when the wait begins. A later refresh has to find it, and that one types the k:
      // without it nextKey would run out its 5000 ms with no key.
      if (takeRedrawRequest()) redrawn = refreshes > 1;
      if (refreshes == 1) {
        ::raise(SIGWINCH);
      } else {
        ASSERT_EQ(::write(typedFd, "k", 1), 1);  // what the user types once the redrawn screen shows
      }
    }
  } display;
  display.typedFd = fds_[1];
  HostKeys keys(fds_[0], clock_, KeyDialect::xterm, display);
  EXPECT_EQ(keys.nextKey(5000), 'k') << "the wait slept through the change of size";
  EXPECT_TRUE(display.redrawn);
  // The handlers let go of the terminal before the descriptors they were given are closed.
  releaseSignals();
  ::close(terminal[0]);
  ::close(terminal[1]);
}

TEST_F(HostKeysTest, DiscardTypedDropsWhatWaits) {
  HostKeys keys(fds_[0], clock_);
  // One key is taken, which leaves b, c and half a sequence to drop. Were the half kept, the z
  // typed later would be read as part of it.
  type("abc\x1b[");
  EXPECT_EQ(keys.nextKey(0), 'a');
  keys.discardTyped();
  EXPECT_EQ(keys.nextKey(0), std::nullopt);
  type("z");
  EXPECT_EQ(keys.nextKey(0), 'z');
}

TEST_F(HostKeysTest, EndOfInputEndsWaiting) {
  HostKeys keys(fds_[0], clock_);
  type("q");
  ::close(fds_[1]);
  // Keeps TearDown from closing the descriptor a second time.
  fds_[1] = -1;
  EXPECT_EQ(keys.nextKey(100), 'q');
  EXPECT_EQ(keys.nextKey(100), std::nullopt);
  EXPECT_TRUE(keys.inputClosed());
}

}  // namespace
}  // namespace dorv
