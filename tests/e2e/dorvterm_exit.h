// Leaving the terminal as a user does, Alt-X and Enter at "Exit Dorvane:", and what
// must hold after: a clean exit and the user's terminal modes back.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace dorv::test
