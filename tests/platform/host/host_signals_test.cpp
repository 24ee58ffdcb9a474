#include "platform/host/host_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace dorv {
namespace {

// The handlers' hold on a terminal: a pipe stands for it, so setting its modes fails
// harmlessly and what the handlers would write is never read.
class HostSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(fds_), 0);
    terminal_.inputFd = fds_[0];
    terminal_.outputFd = fds_[1];
  }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int fds_[2] = {-1, -1};
  TerminalRestore terminal_;
};

TEST_F(HostSignals, ATerminalReleasedWhileLentIsNotLentWhenTakenAgain) {
  ASSERT_TRUE(takeSignals(terminal_));
  ASSERT_TRUE(lendTerminal());
  EXPECT_TRUE(terminalLent());
  EXPECT_FALSE(releaseSignals()) << "a lent terminal is not the handlers' to put back";
  EXPECT_FALSE(terminalLent());

  ASSERT_TRUE(takeSignals(terminal_));
  EXPECT_FALSE(terminalLent());
  ASSERT_TRUE(lendTerminal());
  retakeTerminal();
  EXPECT_FALSE(terminalLent());
  EXPECT_TRUE(releaseSignals()) << "taken back after the lending, so still the caller's to restore";
}

}  // namespace
}  // namespace dorv
