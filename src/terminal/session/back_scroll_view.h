// The back scroll viewer: the kept lines 20 at a time on rows 1-20 with a help window
// below, moved by the cursor keys, searched for a text, copied to the image file ("I")
// or handed to the file-tagging tool ("T"). It is modal: while it is open nothing is
// recorded.
#pragma once

#include <string>

#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/session/back_scroll.h"
#include "terminal/session/screen_image.h"

namespace dorv {

inline constexpr int backScrollPageRows = 20;
inline constexpr int findTextLength = 80;
inline constexpr int findTextVisible = 25;

// The file-tagging tool, run over what the screen shows.
class ScreenFileTagging {
 public:
  virtual ~ScreenFileTagging() = default;
  virtual void tagFilesOnScreen() = 0;
};

class BackScrollViewer {
 public:
  BackScrollViewer(const BackScroll& lines, WindowLibrary& windows, InputWidgets& widgets, ScreenImage& image,
                   ScreenFileTagging& tagging)
      : lines_(lines), windows_(windows), widgets_(widgets), image_(image), tagging_(tagging) {}

  // Runs until Esc and leaves the screen and the cursor as it found them.
  void backScrollView();

 private:
  void drawPage();
  void find();
  void search();
  int pageTopEndingAt(int slot) const;
  bool matches(int slot) const;

  const BackScroll& lines_;
  WindowLibrary& windows_;
  InputWidgets& widgets_;
  ScreenImage& image_;
  ScreenFileTagging& tagging_;

  // The viewer's state while it is open.
  int viewTop_ = 1;
  int drawnTop_ = 0;  // 0: no page drawn yet
  std::string findText_;
  bool caseSensitive_ = false;
  int searchStart_ = 1;
};

}  // namespace dorv
