// A call to the demo board through the built-in modem, as a user places it: the
// terminal's first screen, the dial command typed, and the board's command prompt.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "demo_board_process.h"
#include "support/pty_session.h"

namespace dorv::test {

// The ports file's lines for a call to board: the built-in modem on COM1 and a number
// that leads to the board.
inline std::string modemPortsTo(const DemoBoardProcess& board, const std::string& number = "555-1234") {
  return "COM1 = modem\nDIAL " + number + " = 127.0.0.1:" + std::to_string(board.port()) + "\n";
}

// Call it inside ASSERT_NO_FATAL_FAILURE: a call that does not come up ends the test.
inline void dialDemoBoard(PtySession& pty, const std::string& number = "555-1234") {
  ASSERT_TRUE(pty.waitForText("Offline 00:00")) << pty.screenText();
  pty.send("ATDT" + number + "\r");
  ASSERT_TRUE(pty.waitForText("Command (M = menu):")) << pty.screenText();
}

}  // namespace dorv::test
