// CPU time and memory read from /proc, for benchmarks that measure a process or its
// named threads (the serial receiver names itself "dorv-receiver").
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace dorv::bench {

// User plus system CPU time in a /proc stat file, in seconds.
inline double cpuSeconds(const std::filesystem::path& statFile) {
  std::ifstream in(statFile);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t close = all.rfind(')');
  if (close == std::string::npos || close + 2 > all.size()) return 0;
  std::istringstream fields(all.substr(close + 2));
  std::vector<std::string> f;
  for (std::string s; fields >> s;) f.push_back(s);
  if (f.size() < 13) return 0;
  return (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A process's /proc folder: "/proc/self" or "/proc/PID".
inline std::filesystem::path procOf(int pid) { return "/proc/" + std::to_string(pid); }

// User plus system CPU time of a whole process, in seconds.
inline double cpuSeconds(int pid) { return cpuSeconds(procOf(pid) / "stat"); }

// The same for the process's threads of one name.
inline double threadCpuSeconds(const std::filesystem::path& process, const std::string& name) {
  double total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    if (comm == name) total += cpuSeconds(task.path() / "stat");
  }
  return total;
}

// A "Name: N kB" field of /proc/PID/status (VmHWM is the peak resident size); -1 when
// it is not there.
inline long statusKilobytes(int pid, const std::string& field) {
  std::ifstream in(procOf(pid) / "status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return -1;
}

// The CPU seconds of the living processes below root (its children, theirs, ...) whose
// name is one of names.
inline double descendantCpuSeconds(int root, const std::vector<std::string>& names) {
  std::vector<std::pair<int, int>> parents;  // pid, parent
  std::vector<std::string> comms;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t open = all.find('('), close = all.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > all.size()) continue;
    std::istringstream rest(all.substr(close + 2));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    parents.emplace_back(std::stoi(name), parent);
    comms.push_back(all.substr(open + 1, close - open - 1));
  }
  double total = 0;
  for (std::size_t i = 0; i < parents.size(); ++i) {
    if (std::find(names.begin(), names.end(), comms[i]) == names.end()) continue;
    int at = parents[i].second;
    for (int hops = 0; at > 1 && at != root && hops < 64; ++hops) {
      auto up = std::find_if(parents.begin(), parents.end(), [at](const auto& p) { return p.first == at; });
      at = up == parents.end() ? 0 : up->second;
    }
    if (at == root) total += cpuSeconds(parents[i].first);
  }
  return total;
}

// A "name: N" field of /proc/PID/io (wchar counts the bytes the process wrote, to its
// terminal among them); -1 when it is not there.
inline long long ioCount(int pid, const std::string& field) {
  std::ifstream in(procOf(pid) / "io");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atoll(line.c_str() + field.size() + 1);
  return -1;
}

}  // namespace dorv::bench
