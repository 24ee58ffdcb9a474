// Screen images: plain-text copies of the terminal area appended to the image file the
// configuration names, one line a screen row with its trailing blanks dropped, in the
// screen's own 8-bit characters, lines ending in LF. Colours are not kept.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc/screen.h"
#include "shared/window/window_library.h"

namespace dorv {

inline constexpr std::string_view imageOpenError = "Can't Open Image File !";
inline constexpr int imageErrorTicks = 18;

// The text lines of rows 1 .. (24 - rowsLeftOut) of a screen, each ending in LF.
std::string screenImageText(const VideoBuffer& screen, int rowsLeftOut);

class ScreenImage {
 public:
  // imageFileName is the configuration record's field, read at every image.
  ScreenImage(WindowLibrary& windows, const std::string& imageFileName)
      : windows_(windows), imageFileName_(imageFileName) {}

  // Appends the rows of the screen as it is now; 0 rows left out for the whole
  // terminal area, 4 for the back scroll's page. When the file can be neither opened
  // nor created, "Can't Open Image File !" shows for about a second and nothing is
  // written. False then.
  bool writeScreenImage(int rowsLeftOut);

 private:
  WindowLibrary& windows_;
  const std::string& imageFileName_;
};

}  // namespace dorv
