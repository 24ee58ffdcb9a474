#include "terminal/session/screen_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "terminal/common/output_file.h"

namespace dorv {

namespace {

constexpr int terminalRows = 24;
// A screen may show what a board sent the user alone: a new image file is the user's.
constexpr mode_t imageFileMode = 0600;

// Appends the whole text; a failure part way is not reported.
void appendAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string screenImageText(const VideoBuffer& screen, int rowsLeftOut) {
  const int rows = std::clamp(terminalRows - rowsLeftOut, 0, terminalRows);
  std::string text;
  text.reserve(static_cast<std::size_t>(rows) * (screenColumns + 1));
  for (int row = 1; row <= rows; ++row) {
    int last = screenColumns;
    while (last >= 1 && screen[Screen::offsetOf(last, row)] == ' ') --last;
    for (int column = 1; column <= last; ++column) text.push_back(static_cast<char>(screen[Screen::offsetOf(column, row)]));
    text.push_back('\n');
  }
  return text;
}

bool ScreenImage::writeScreenImage(int rowsLeftOut) {
  const int fd = imageFileName_.empty()
                     ? -1
                     : ::open(sessionFilePath(imageFileName_).c_str(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, imageFileMode);
  if (fd < 0) {
    windows_.hideCursor();
    PopupWindow box(windows_, 20, 13, 45, 17, "[ E R R O R ]");
    windows_.writeAt(3, 3, imageOpenError);
    windows_.pauseTicks(imageErrorTicks);
    box.close();
    windows_.showCursor();
    return false;
  }
  // A write error later in the file is not reported: the image is a convenience copy.
  appendAll(fd, screenImageText(windows_.screen().videoBuffer, rowsLeftOut));
  ::close(fd);
  return true;
}

}  // namespace dorv
