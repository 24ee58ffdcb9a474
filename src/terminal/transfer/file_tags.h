// File tagging: file names marked straight off the terminal screen with a movable bar
// while a board lists its files, kept in a ring of twenty, and typed back to the board
// one at a time (Alt-F opens the menu, Alt-V sends the next name). The ring lives for
// the whole run and is never stored.
#pragma once

#include <array>
#include <string>

#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/common/modem_string.h"
#include "terminal/common/log_writer.h"

namespace dorv {

inline constexpr int tagSlots = 20;
inline constexpr int tagNameLength = 12;

class FileTags {
 public:
  // defaultTagSize of the live record is the bar's width, changed in memory only.
  FileTags(WindowLibrary& windows, InputWidgets& widgets, ConfigRecord& config, LogWriter& log,
           ModemStringSender& sender)
      : windows_(windows), widgets_(widgets), config_(config), log_(log), sender_(sender) {}

  // The menu of Alt-F. The caller redraws the status line afterwards: the bar of
  // "Tag" paints over the screen and puts it back.
  void fileTagMenu();
  void tagFromScreen();
  void tagListWindow();
  void clearTags();
  void sendNextTaggedFile();

  int tagCount() const { return tagCount_; }
  int tagWrite() const { return tagWrite_; }
  int tagSend() const { return tagSend_; }
  // Slot 1..20.
  const std::string& tagName(int slot) const { return tagNames_[static_cast<std::size_t>(slot - 1)]; }

 private:
  void showNoFiles();
  void sendName(const std::string& name);
  int barWidth() const;

  WindowLibrary& windows_;
  InputWidgets& widgets_;
  ConfigRecord& config_;
  LogWriter& log_;
  ModemStringSender& sender_;
  std::array<std::string, tagSlots> tagNames_;
  int tagWrite_ = 1;
  int tagSend_ = 1;
  int tagCount_ = 0;
  int lastChoice_ = 1;
};

}  // namespace dorv
