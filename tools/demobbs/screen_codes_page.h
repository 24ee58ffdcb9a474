// The &, * and + pages: the screen codes that current boards and full-screen programs send.
// & edits lines and characters, moves by column, row and line, saves and restores the
// cursor, sends string sequences, turns auto-wrap off and scrolls a region; * sends the
// wider colours (256 and 24-bit, bright, concealed, reverse off, iCE colours); + asks
// for the device attributes and status, shows the answers, and erases to the cursor.
#pragma once

#include <memory>

#include "pages.h"

namespace dorv::demobbs {

std::unique_ptr<PageStream> openEditingCodes(const BoardOptions& options, CallerInfo& caller);
std::unique_ptr<PageStream> openColourCodes(const BoardOptions& options, CallerInfo& caller);
std::unique_ptr<PageStream> openProbeCodes(const BoardOptions& options, CallerInfo& caller);

}  // namespace dorv::demobbs
