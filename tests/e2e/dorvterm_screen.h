// What the end-to-end tests look for on dorvterm's screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/pty_session.h"

namespace dorv::test {

inline bool showing(const PtySession& pty, std::string_view text) {
  return pty.screenText().find(text) != std::string::npos;
}

// The terminal is ready for keys: its status line, with the help key, is on row 25.
// Call it inside ASSERT_NO_FATAL_FAILURE.
inline void waitForStatusLine(PtySession& pty) {
  ASSERT_TRUE(pty.waitUntil([&] { return pty.rowText(25).find("Alt-Z - Help") != std::string::npos; }))
      << pty.screenText();
}

}  // namespace dorv::test
