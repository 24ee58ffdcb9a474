// A fresh directory under the system's temporary directory, removed with its files.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dorv {

class TempDir {
 public:
  // mkdtemp writes the name it picked over the Xs, so it needs the string's own writable buffer.
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dorv-session-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the directory while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

  // A file that cannot be opened reads as an empty string, just as an empty file does.
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace dorv
