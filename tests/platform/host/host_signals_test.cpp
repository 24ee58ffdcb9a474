#include "platform/host/host_signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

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

// The handlers put the terminal back on every signal that would end the program: the
// real-time ones too, and SIGPIPE and SIGXFSZ unless the program ignores them (then a
// write fails instead, and they stay ignored). Released, each has its disposition back.
TEST_F(HostSignals, EverySignalThatEndsTheProgramIsTakenUnlessIgnored) {
  const auto handlerOf = [](int sig) {
    struct sigaction now {};
    ::sigaction(sig, nullptr, &now);
    return now.sa_handler;
  };
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
  ASSERT_EQ(handlerOf(SIGPIPE), SIG_DFL);
  ASSERT_EQ(handlerOf(SIGRTMIN + 3), SIG_DFL);

  ASSERT_TRUE(takeSignals(terminal_));
  EXPECT_EQ(handlerOf(SIGXFSZ), SIG_IGN);
  for (int sig : {SIGPIPE, SIGRTMIN, SIGRTMIN + 3, SIGRTMAX, SIGTERM, SIGALRM}) {
    EXPECT_NE(handlerOf(sig), SIG_DFL) << sig;
    EXPECT_NE(handlerOf(sig), SIG_IGN) << sig;
  }
  releaseSignals();
  EXPECT_EQ(handlerOf(SIGXFSZ), SIG_IGN);
  for (int sig : {SIGPIPE, SIGRTMIN, SIGRTMIN + 3, SIGRTMAX, SIGTERM, SIGALRM}) EXPECT_EQ(handlerOf(sig), SIG_DFL) << sig;
  ::sigaction(SIGXFSZ, &before, nullptr);
}

}  // namespace
}  // namespace dorv
