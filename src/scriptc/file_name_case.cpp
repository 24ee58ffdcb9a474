/*
 * Finds the existing file a path means when only the letter case of its last part differs. An
 * exact match wins, and with no match the path comes back unchanged.
 */
#include "scriptc/file_name_case.h"

#include <filesystem>
#include <system_error>

namespace dorv::scriptc {
namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // Folds A to Z only, whatever the locale; other bytes must match exactly.
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string existingNameIgnoringCase(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // Links are not followed, so even a dangling one counts as existing.
  if (fs::symlink_status(path, error).type() != fs::file_type::not_found) return path;

  std::size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string best;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::string candidate = it->path().filename().string();
    // Directory order is unspecified, so the smallest name wins: "A.cod" before "a.COD".
    if (sameIgnoringCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
  }
  if (best.empty()) return path;
  return slash == std::string::npos ? best : path.substr(0, slash + 1) + best;
}

}  // namespace dorv::scriptc
