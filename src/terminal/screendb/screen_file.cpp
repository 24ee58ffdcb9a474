#include "terminal/screendb/screen_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace dorv {

const char* const screenFileKinds =
    "a 4000-byte screen image (ANSI files are not read by this build)";

namespace {

constexpr std::size_t largestScreenFile = 1 << 20;

}  // namespace

bool loadScreenFile(const std::string& path, VideoBuffer& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  std::vector<char> bytes;
  bytes.resize(largestScreenFile + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() != screenBytes) {
    error = path + " is not a 4000-byte screen image (it has " + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  std::memcpy(image.data(), bytes.data(), screenBytes);
  return true;
}

}  // namespace dorv
