/*
 * Each refresh passes through gates in order: terminal active, interval elapsed, size known,
 * window large enough, frame changed. What passes them all is written and kept in shown_ as the
 * base of the next difference.
 */
#include "platform/host/host_display.h"

#include <algorithm>

namespace dorv {

std::string HostDisplay::tooSmallMessage(TerminalSize size) const {
  std::string text = "This terminal is " + std::to_string(size.columns) + " x " + std::to_string(size.rows) +
                     ".\r\nPlease make it at least " + std::to_string(screenColumns) + " x " +
                     std::to_string(needs_.rows) + " characters.";
  if (!needs_.leaving.empty()) text += "\r\n" + needs_.leaving;
  return text;
}

// Before the first measurement all rows count as shown; std::clamp needs needs_.rows to be no more
// than screenRows.
int HostDisplay::shownRows() const {
  if (!size_) return screenRows;
  return std::clamp(size_->rows, needs_.rows, screenRows);
}

void HostDisplay::refresh(bool force) {
  if (!terminal_.active()) return;
  const int64_t now = clock_.nowMillis();
  // Returning here leaves a pending redraw request untaken, so a later refresh still acts on it.
  if (!force && everRefreshed_ && now - lastRefresh_ < minIntervalMillis) return;
  everRefreshed_ = true;
  lastRefresh_ = now;

  if (terminal_.takeRedrawRequest() || !size_) {
    size_ = terminal_.size();
    shown_.reset();
    tooSmallShown_ = false;
  }
  out_.clear();
  if (size_->columns < screenColumns || size_->rows < needs_.rows) {
    if (tooSmallShown_) return;
    out_ = "\x1b[0m\x1b[H\x1b[2J";
    out_ += tooSmallMessage(*size_);
    terminal_.write(out_);
    tooSmallShown_ = true;
    return;
  }

  const int rows = shownRows();
  DisplayFrame next = DisplayFrame::of(screen_);
  // Clamped before the comparison, so a cursor moving only below the last shown row causes no
  // write.
  next.cursorRow = std::min(next.cursorRow, rows);
  if (shown_ && *shown_ == next) return;
  if (!shown_) out_ = "\x1b[0m\x1b[H\x1b[2J";  // a larger terminal keeps the screen at its top-left
  renderFrameDiff(shown_ ? &*shown_ : nullptr, next, terminal_.displayCapabilities(), out_, rows);
  terminal_.write(out_);
  shown_ = next;
}

}  // namespace dorv
