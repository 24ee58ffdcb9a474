/*
 * Loads a screen image from disk, either copied byte for byte or drawn by feeding the bytes
 * through a screen writer on a private screen. The file is read and its size checked before the
 * image is touched, so a failed load leaves the image as it was.
 */
#include "terminal/screendb/screen_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/pc/console.h"
#include "terminal/ansi/screen_writer.h"

namespace dorv {

const char* const screenFileKinds =
    "an ANSI file, or a 4000-byte screen image (a 4000-byte file named .ans is ANSI)";

namespace {

constexpr std::size_t largestScreenFile = 1 << 20;
constexpr uint8_t endOfFileMark = 0x1A;

void drawAnsi(const std::vector<uint8_t>& bytes, VideoBuffer& image) {
  Screen screen;
  Console console(screen);
  ScreenWriter writer(console);  // replies to probes go nowhere
  for (uint8_t c : bytes) {
    if (c == endOfFileMark) break;
    writer.writeReceived(c);
  }
  image = screen.videoBuffer;
}

}  // namespace

bool namedAnsi(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  // tolower needs an unsigned char value, as a negative one other than EOF is undefined.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".ans";
}

bool loadScreenFile(const std::string& path, VideoBuffer& image, std::string& error) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  // The one spare byte tells a file of exactly 1048576 bytes, which is accepted, from a longer
  // one.
  std::vector<uint8_t> bytes(largestScreenFile + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Reaching the end early sets only the eof and fail bits, so a short file passes here and gcount
  // gives its size.
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.empty()) {
    error = path + " is empty";
    return false;
  }
  if (bytes.size() > largestScreenFile) {
    error = path + " is larger than 1 MiB: not a screen";
    return false;
  }
  if (bytes.size() == screenBytes && !namedAnsi(path)) {
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return true;
  }
  drawAnsi(bytes, image);
  return true;
}

}  // namespace dorv
