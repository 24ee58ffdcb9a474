#include "platform/pc/ports_file.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/pc/file_names.h"
#include "platform/pc/printable_text.h"

namespace dorv {
namespace {

constexpr std::string_view portsFileName = "dorvterm.ports";
constexpr int maxEmsKilobytes = 32768;  // the most a LIM 4.0 driver could offer

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// "#" starts a comment at the start of a line or after a blank, so a device path or
// spooler command may still hold one ("|lp -d room#2").
std::string_view withoutComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

std::string dialKey(std::string_view number) {
  std::string key;
  for (char c : number) {
    if (isBlank(c) || c == '-' || c == '(' || c == ')') continue;
    key += c;
  }
  return key;
}

std::optional<int> parseNumber(std::string_view s, int limit) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > limit) return std::nullopt;
  return value;
}

// host, host:port or [v6 address]:port, port 1..65535; any of them after "ssh://user@".
bool validDialTarget(std::string_view target) {
  constexpr std::string_view sshScheme = "SSH://";
  // A raw TCP call, or the plain (Telnet) form written as a link: host[:port] after it.
  for (std::string_view scheme : {std::string_view("RAW://"), std::string_view("TELNET://")}) {
    if (upper(target.substr(0, scheme.size())) == scheme) {
      target.remove_prefix(scheme.size());
      if (!target.empty() && target.back() == '/') target.remove_suffix(1);
      if (target.find_first_of("/@") != std::string_view::npos) return false;
    }
  }
  if (upper(target.substr(0, sshScheme.size())) == sshScheme) {
    target.remove_prefix(sshScheme.size());
    const std::size_t at = target.rfind('@');
    if (at != std::string_view::npos) {
      if (target.substr(0, at).find_first_of(" \t/:") != std::string_view::npos) return false;
      target.remove_prefix(at + 1);
    }
    while (!target.empty() && target.back() == '/') target.remove_suffix(1);
    if (target.find_first_of("/@") != std::string_view::npos) return false;
  }
  std::string_view host = target;
  std::string_view port;
  if (!target.empty() && target.front() == '[') {
    std::size_t close = target.find(']');
    if (close == std::string_view::npos) return false;
    host = target.substr(1, close - 1);
    std::string_view after = target.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return false;
      port = after.substr(1);
      if (port.empty()) return false;
    }
  } else {
    std::size_t colon = target.rfind(':');
    if (colon != std::string_view::npos) {
      if (target.find(':') != colon) return false;  // a bare v6 address needs brackets
      host = target.substr(0, colon);
      port = target.substr(colon + 1);
      if (port.empty()) return false;
    }
  }
  if (host.empty()) return false;
  for (char c : host) {
    if (isBlank(c)) return false;
  }
  if (!port.empty()) {
    auto p = parseNumber(port, 65535);
    if (!p || *p == 0) return false;
  }
  return true;
}

std::optional<bool> parseSwitch(std::string_view value) {
  std::string v = upper(value);
  if (v == "ON" || v == "YES" || v == "1" || v == "TRUE") return true;
  if (v == "OFF" || v == "NO" || v == "0" || v == "FALSE") return false;
  return std::nullopt;
}

// "CR LF", "crlf", "Cr Lf": the value in capitals without its blanks.
std::string squeezed(std::string_view value) {
  std::string out;
  for (char c : value)
    if (!isBlank(c)) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::optional<ReceivedLineEnd> parseReceivedLineEnd(std::string_view value, std::string_view itself) {
  const std::string v = squeezed(value);
  if (v == itself) return ReceivedLineEnd::asReceived;
  if (v == "CRLF") return ReceivedLineEnd::crLf;
  if (v == "IGNORE") return ReceivedLineEnd::ignored;
  return std::nullopt;
}

// A port's own line, "COMn NAME = VALUE" with NAME in words after the port.
std::string applyPortOption(PortOptions& options, std::string_view port, std::string_view option,
                            std::string_view value) {
  const std::string name = squeezed(option);
  const std::string full = std::string(port) + " " + std::string(option);
  if (name == "RECEIVEDCR" || name == "RECEIVEDLF") {
    const bool cr = name == "RECEIVEDCR";
    auto end = parseReceivedLineEnd(value, cr ? "CR" : "LF");
    if (!end) return full + (cr ? " must be CR, CR LF or IGNORE" : " must be LF, CR LF or IGNORE");
    (cr ? options.receivedCr : options.receivedLf) = *end;
    return {};
  }
  if (name == "ENTER") {
    const std::string v = squeezed(value);
    if (v == "CR") options.enter = EnterSends::cr;
    else if (v == "LF") options.enter = EnterSends::lf;
    else if (v == "CRLF") options.enter = EnterSends::crLf;
    else return full + " must be CR, LF or CR LF";
    return {};
  }
  bool* flag = name == "CAPTURETIMESTAMPS" ? &options.captureTimeStamps
               : name == "SCREENTIMESTAMPS" ? &options.screenTimeStamps
               : name == "REOPEN"           ? &options.reopen
                                            : nullptr;
  if (!flag) return "unknown setting " + full;
  auto on = parseSwitch(value);
  if (!on) return full + " must be on or off";
  *flag = *on;
  return {};
}

// "COM1".."COM4" at the start of a setting's name, followed by a blank or the end.
std::optional<std::size_t> comPortOf(std::string_view key) {
  if (key.size() < 4 || !key.starts_with("COM") || key[3] < '1' || key[3] > '4') return std::nullopt;
  if (key.size() > 4 && !isBlank(key[4])) return std::nullopt;
  return static_cast<std::size_t>(key[3] - '1');
}

// Applies one NAME = VALUE line; an empty result means it was taken, else the reason
// it was not.
std::string applySetting(PortsConfig& config, std::string_view name, std::string_view value) {
  std::string key = upper(name);
  if (value.empty()) return "no value for " + std::string(name);

  if (auto port = comPortOf(key)) {
    if (key.size() > 4)
      return applyPortOption(config.comOptions[*port], name.substr(0, 4), trim(name.substr(4)), value);
    config.com[*port] = upper(value) == "MODEM" ? std::string("modem") : std::string(value);
    return {};
  }
  if (key.size() == 4 && key.starts_with("LPT") && (key[3] == '1' || key[3] == '2')) {
    if (value == "|") return "no spooler command after \"|\"";
    config.lpt[static_cast<std::size_t>(key[3] - '1')] = std::string(value);
    return {};
  }
  if (key.starts_with("DIAL") && key.size() > 4 && isBlank(key[4])) {
    std::string number = dialKey(name.substr(4));
    if (number.empty()) return "no number after DIAL";
    if (!validDialTarget(value)) return "not host or host:port: " + std::string(value);
    config.dial[number] = std::string(value);
    return {};
  }
  if (key == "PACE") {
    auto on = parseSwitch(value);
    if (!on) return "PACE must be on or off";
    config.pace = *on;
    return {};
  }
  if (key == "SPEAKER") {
    std::string kind = upper(value);
    if (kind == "BELL" || kind == "OFF" || kind == "AUDIO") {
      for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      config.speaker = kind;
      return {};
    }
    if (kind.starts_with("RECORD:")) {
      std::string_view file = trim(value.substr(7));
      if (file.empty()) return "no file after record:";
      config.speaker = "record:" + std::string(file);
      return {};
    }
    return "SPEAKER must be bell, off, audio or record:FILE";
  }
  if (key == "SOUND DEVICE") {
    config.soundDevice = std::string(value);
    return {};
  }
  if (key == "SSH NEW HOST KEYS") {
    const std::string v = upper(value);
    if (v != "ACCEPT" && v != "REFUSE") return "SSH NEW HOST KEYS must be accept or refuse";
    config.sshAcceptNewHostKeys = v == "ACCEPT";
    return {};
  }
  if (key == "SSH KNOWN HOSTS") {
    config.sshKnownHosts = std::string(value);
    return {};
  }
  if (key == "SSH KEYS") {
    config.sshKeys = std::string(value);
    return {};
  }
  if (key == "EMS") {
    auto kb = parseNumber(value, maxEmsKilobytes);
    if (!kb) return "EMS must be a number of kilobytes from 0 to " + std::to_string(maxEmsKilobytes);
    config.emsKilobytes = *kb;
    return {};
  }
  return "unknown setting " + std::string(name);
}

// What a line sets, so a second line setting it can be told: DIAL lines by their number,
// a port's own lines by their words.
std::string settingKey(std::string_view name) {
  const std::string key = upper(name);
  if (key.starts_with("DIAL") && key.size() > 4 && isBlank(key[4])) return "DIAL " + dialKey(name.substr(4));
  if (comPortOf(key) && key.size() > 4) return key.substr(0, 4) + " " + squeezed(key.substr(4));
  return key;
}

// A directory of the file's name, whatever its case: the file was meant and is not there.
bool directoryInItsPlace(const std::string& directory) {
  std::error_code ec;
  const std::filesystem::path folder = directory.empty() ? std::filesystem::path(".") : std::filesystem::path(directory);
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (upper(entry) == upper(portsFileName) && it->is_directory(ec)) return true;
  }
  return false;
}

}  // namespace

bool PortsConfig::isModem(int comPort) const {
  if (comPort < 1 || comPort > 4) return false;
  return com[static_cast<std::size_t>(comPort - 1)] == "modem";
}

const PortOptions& PortsConfig::options(int comPort) const {
  static const PortOptions none{};
  if (comPort < 1 || comPort > 4) return none;
  return comOptions[static_cast<std::size_t>(comPort - 1)];
}

std::optional<std::string> PortsConfig::lookUpDial(std::string_view number) const {
  auto it = dial.find(dialKey(number));
  if (it == dial.end()) return std::nullopt;
  return it->second;
}

PortsConfig parsePortsFile(std::string_view text) {
  PortsConfig config;
  std::map<std::string, int> givenOn;  // setting (DIAL with its number) -> line
  int lineNumber = 0;
  while (!text.empty() || lineNumber == 0) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;

    line = trim(withoutComment(line));
    if (line.empty()) continue;
    std::string reason;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      reason = "expected NAME = VALUE";
    } else {
      std::string_view name = trim(line.substr(0, equals));
      std::string_view value = trim(line.substr(equals + 1));
      reason = name.empty() ? "no name before \"=\"" : applySetting(config, name, value);
      if (reason.empty()) {
        const auto [earlier, first] = givenOn.try_emplace(settingKey(name), lineNumber);
        if (!first) {
          reason = std::string(name) + " is given again (first on line " + std::to_string(earlier->second) +
                   "); this line holds";
          earlier->second = lineNumber;
        }
      }
    }
    // A line may hold anything; what is shown of it is escaped and cut.
    if (!reason.empty())
      config.problems.push_back(std::string(portsFileName) + " line " + std::to_string(lineNumber) + ": " +
                                printableText(reason));
  }
  return config;
}

PortsConfig loadPortsFile(const std::string& directory) {
  auto path = findFileNoCase(directory, portsFileName);
  if (!path) {
    PortsConfig config;
    if (directoryInItsPlace(directory))
      config.problems.push_back(std::string(portsFileName) + ": is a directory, not a file; every port is the modem");
    return config;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(*path, ec)) {
    PortsConfig config;
    config.problems.push_back(std::string(portsFileName) + ": not an ordinary file");
    return config;
  }
  std::ifstream in(*path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    PortsConfig config;
    config.problems.push_back(std::string(portsFileName) + ": cannot be read");
    return config;
  }
  return parsePortsFile(text);
}

}  // namespace dorv
