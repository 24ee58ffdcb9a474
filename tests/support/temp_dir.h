// A fresh directory under the system's temporary directory for one test's or one
// benchmark's files, removed with everything in it afterwards. Throws when it cannot be
// made.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dorv {

// Owns its directory: copying is deleted, which also rules out moving, so no two objects try to
// remove the same one. Files are named relative to it, except in the two static methods.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dorv-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so afterwards pattern is the directory's real path.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code form is used because a destructor must not throw; files that cannot be
    // removed stay behind.
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, std::string_view bytes) const {
    // An existing file is replaced; binary mode keeps line ends as given.
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void write(const std::string& name, std::span<const uint8_t> bytes) const {
    write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::string readText(const std::string& name) const {
    // A missing file gives an empty string, just like an empty one; exists() tells them apart.
    std::ifstream in(file(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<uint8_t> read(const std::string& name) const {
    const std::string text = readText(name);
    // Each char converts modulo 256, so a char of -1 becomes byte 255.
    return {text.begin(), text.end()};
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

  // The same for a file named by its whole path.
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string path_;
};

}  // namespace dorv
