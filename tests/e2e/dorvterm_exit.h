// Leaving the terminal as a user does, Alt-X and Enter at its exit question, and what
// must hold after: a clean exit, and with exitDorvterm the user's terminal modes back.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "support/pty_session.h"
#include "support/terminal_keys.h"

namespace dorv::test {

inline void exitDorvterm(PtySession& pty) {
  pty.send(terminalKeys::alt('x'));
  ASSERT_TRUE(pty.waitForText("Exit Dorvane:")) << pty.screenText();
  pty.send(terminalKeys::enter);
  auto status = pty.waitForExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited(0));
  EXPECT_TRUE(pty.modesRestored());
}

// Waits for Alt-X's window and ends the program within five seconds.
inline void leaveDorvterm(PtySession& pty) {
  using namespace std::chrono_literals;
  pty.send("\x1bx");
  ASSERT_TRUE(pty.waitForText("[ E X I T ]")) << pty.screenText();
  pty.send("\r");
  auto status = pty.waitForExit(5000ms);
  ASSERT_TRUE(status) << pty.screenText();
  EXPECT_TRUE(status->exited(0));
}

}  // namespace dorv::test
