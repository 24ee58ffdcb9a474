#include "platform/pc/ports_file.h"

#include <cctype>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/pc/file_names.h"
#include "platform/pc/printable_text.h"

namespace dorv {
namespace {

constexpr std::string_view portsFileName = "dorvterm.ports";
constexpr int maxEmsKilobytes = 32768;  // the most a LIM 4.0 driver could offer
constexpr std::size_t maxProblemsShown = 20;

// '\r' counts as a blank, so trim drops the one that CRLF line ends leave behind; the file is read
// in binary.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string upper(std::string_view s) {
  std::string out(s);
  // std::toupper is undefined for negative values, which a plain char above 0x7F may be, hence the
  // cast to unsigned char.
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

// "(555) 12-34" and "5551234" both give "5551234". Other characters, such as '+' or letters, are
// kept and must match.
std::string dialKey(std::string_view number) {
  std::string key;
  for (char c : number) {
    if (isBlank(c) || c == '-' || c == '(' || c == ')') continue;
    key += c;
  }
  return key;
}

std::optional<int> parseNumber(std::string_view s, int limit) {
  // Nine digits at most keep value under 1,000,000,000, so the int arithmetic below cannot
  // overflow. Leading zeros count towards the nine.
  if (s.empty() || s.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > limit) return std::nullopt;
  return value;
}

// A DNS name has at most 253 characters; a longer one cannot be a host.
constexpr std::size_t maxHostName = 253;

// host, host:port or [v6 address]:port, port 1..65535; any of them after "ssh://user@"
// (the user named when "@" is there), "raw://" or "telnet://". Empty when it is one,
// else what is wrong.
std::string dialTargetProblem(std::string_view target) {
  const std::string whole(target);
  const std::string notATarget = "not host or host:port: " + whole;
  constexpr std::string_view sshScheme = "SSH://";
  // A raw TCP call, or the plain (Telnet) form written as a link: host[:port] after it.
  for (std::string_view scheme : {std::string_view("RAW://"), std::string_view("TELNET://")}) {
    if (upper(target.substr(0, scheme.size())) == scheme) {
      target.remove_prefix(scheme.size());
      if (!target.empty() && target.back() == '/') target.remove_suffix(1);
      if (target.find_first_of("/@") != std::string_view::npos) return notATarget;
    }
  }
  if (upper(target.substr(0, sshScheme.size())) == sshScheme) {
    target.remove_prefix(sshScheme.size());
    const std::size_t at = target.rfind('@');
    if (at != std::string_view::npos) {
      const std::string_view user = target.substr(0, at);
      if (user.empty()) return "no user name before \"@\": " + whole;
      if (user.find_first_of(" \t/:") != std::string_view::npos) return notATarget;
      target.remove_prefix(at + 1);
    }
    while (!target.empty() && target.back() == '/') target.remove_suffix(1);
    if (target.find_first_of("/@") != std::string_view::npos) return notATarget;
  }
  std::string_view host = target;
  std::string_view port;
  if (!target.empty() && target.front() == '[') {
    std::size_t close = target.find(']');
    if (close == std::string_view::npos) return notATarget;
    host = target.substr(1, close - 1);
    std::string_view after = target.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return notATarget;
      port = after.substr(1);
      if (port.empty()) return notATarget;
    }
  } else {
    std::size_t colon = target.rfind(':');
    if (colon != std::string_view::npos) {
      if (target.find(':') != colon) return notATarget;  // a bare v6 address needs brackets
      host = target.substr(0, colon);
      port = target.substr(colon + 1);
      if (port.empty()) return notATarget;
    }
  }
  if (host.empty()) return notATarget;
  if (host.size() > maxHostName)
    return "host name longer than " + std::to_string(maxHostName) + " characters (" + std::to_string(host.size()) + ")";
  for (char c : host) {
    if (isBlank(c)) return notATarget;
  }
  if (!port.empty()) {
    auto p = parseNumber(port, 65535);
    if (!p || *p == 0) return notATarget;
  }
  return {};
}

std::optional<bool> parseSwitch(std::string_view value) {
  std::string v = upper(value);
  if (v == "ON" || v == "YES" || v == "1" || v == "TRUE") return true;
  if (v == "OFF" || v == "NO" || v == "0" || v == "FALSE") return false;
  return std::nullopt;
}

// ---- What a value names on this machine.

// The path a place check looks at: "~/" is the home directory, as the SSH settings
// read it. Nothing when it cannot be told from here (a "%" the SSH library fills in).
std::optional<std::string> placePath(std::string_view value) {
  if (value.find('%') != std::string_view::npos) return std::nullopt;
  if (value == "~" || value.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return std::nullopt;
    return std::string(home) + std::string(value.substr(1));
  }
  return std::string(value);
}

// A file the program is to create or write: it may be missing, but its folder must be
// there and it must not itself be a folder.
std::string fileToWriteProblem(const PortsMachine* machine, std::string_view value) {
  if (!machine) return {};
  const std::optional<std::string> path = placePath(value);
  if (!path) return {};
  if (machine->placeOf(*path) == PortsMachine::Place::folder) return std::string(value) + " is a folder, not a file";
  std::string folder = std::filesystem::path(*path).parent_path().string();
  if (folder.empty()) return {};
  const PortsMachine::Place place = machine->placeOf(folder);
  if (place == PortsMachine::Place::missing) return "the folder " + folder + " does not exist";
  if (place != PortsMachine::Place::folder) return folder + " is not a folder";
  return {};
}

std::string folderProblem(const PortsMachine* machine, std::string_view value) {
  if (!machine) return {};
  const std::optional<std::string> path = placePath(value);
  if (!path) return {};
  switch (machine->placeOf(*path)) {
    case PortsMachine::Place::folder: return {};
    case PortsMachine::Place::missing: return "the folder " + std::string(value) + " does not exist";
    default: return std::string(value) + " is not a folder";
  }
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

// ---- The settings: one row each, a name and what its value does.

struct Setting {
  std::string_view name;   // as written
  std::string_view key;    // the name in upper case
  std::string_view value;  // never empty
  const PortsMachine* machine;  // null: the places it names are not looked at
};

using ApplySetting = std::string (*)(PortsConfig&, const Setting&);

// A new setting is one row here and one function: the function takes the value or
// says in words what is wrong with it.
struct SettingRow {
  // The name, or its first letters when the rest of the name says more (a port's
  // digit, a DIAL line's number).
  std::string_view name;
  bool prefix;
  ApplySetting apply;
};

// LPT1..LPT2: the port's digit, or nothing when the name is no port.
std::optional<std::size_t> portIndex(std::string_view key, std::string_view kind, char last) {
  if (key.size() != kind.size() + 1 || key[kind.size()] < '1' || key[kind.size()] > last) return std::nullopt;
  return static_cast<std::size_t>(key[kind.size()] - '1');
}

std::string applyCom(PortsConfig& config, const Setting& s) {
  const auto port = comPortOf(s.key);
  if (!port) return "unknown setting " + std::string(s.name);
  if (s.key.size() > 4)
    return applyPortOption(config.comOptions[*port], s.name.substr(0, 4), trim(s.name.substr(4)), s.value);
  config.com[*port] = upper(s.value) == "MODEM" ? std::string("modem") : std::string(s.value);
  return {};
}

std::string applyLpt(PortsConfig& config, const Setting& s) {
  const auto port = portIndex(s.key, "LPT", '2');
  if (!port) return "unknown setting " + std::string(s.name);
  if (s.value == "|") return "no spooler command after \"|\"";
  if (!s.value.starts_with('|')) {
    if (std::string problem = fileToWriteProblem(s.machine, s.value); !problem.empty())
      return std::string(s.name) + ": " + problem;
  }
  config.lpt[*port] = std::string(s.value);
  return {};
}

std::string applyDial(PortsConfig& config, const Setting& s) {
  if (s.key.size() == 4 || !isBlank(s.key[4])) return "unknown setting " + std::string(s.name);
  std::string number = dialKey(s.name.substr(4));
  if (number.empty()) return "no number after DIAL";
  if (std::string problem = dialTargetProblem(s.value); !problem.empty()) return problem;
  config.dial[number] = std::string(s.value);
  return {};
}

std::string applyPace(PortsConfig& config, const Setting& s) {
  auto on = parseSwitch(s.value);
  if (!on) return "PACE must be on or off";
  config.pace = *on;
  return {};
}

std::string applySpeaker(PortsConfig& config, const Setting& s) {
  std::string kind = upper(s.value);
  if (kind == "BELL" || kind == "OFF" || kind == "AUDIO") {
    for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    config.speaker = kind;
    return {};
  }
  if (kind.starts_with("RECORD:")) {
    std::string_view file = trim(s.value.substr(7));
    if (file.empty()) return "no file after record:";
    if (std::string problem = fileToWriteProblem(s.machine, file); !problem.empty())
      return "SPEAKER = record:FILE: " + problem;
    config.speaker = "record:" + std::string(file);
    return {};
  }
  return "SPEAKER must be bell, off, audio or record:FILE";
}

// An unknown device is told, and still the one asked for: the speaker then says it
// cannot be opened and sounds the bell, rather than playing on another device.
std::string applySoundDevice(PortsConfig& config, const Setting& s) {
  config.soundDevice = std::string(s.value);
  if (s.machine && !s.machine->soundDeviceKnown(config.soundDevice))
    return "SOUND DEVICE: the sound system knows no device " + config.soundDevice;
  return {};
}

std::string applyNewHostKeys(PortsConfig& config, const Setting& s) {
  const std::string v = upper(s.value);
  if (v != "ACCEPT" && v != "REFUSE") return "SSH NEW HOST KEYS must be accept or refuse";
  config.sshAcceptNewHostKeys = v == "ACCEPT";
  return {};
}

std::string applyKnownHosts(PortsConfig& config, const Setting& s) {
  if (std::string problem = fileToWriteProblem(s.machine, s.value); !problem.empty())
    return std::string(s.name) + ": " + problem;
  config.sshKnownHosts = std::string(s.value);
  return {};
}

std::string applySshKeys(PortsConfig& config, const Setting& s) {
  if (std::string problem = folderProblem(s.machine, s.value); !problem.empty())
    return std::string(s.name) + ": " + problem;
  config.sshKeys = std::string(s.value);
  return {};
}

// ICE COLORS alone for every call, ICE COLORS and a number for the calls to it.
std::string applyIceColors(PortsConfig& config, const Setting& s) {
  auto on = parseSwitch(s.value);
  if (!on) return "ICE COLORS must be on or off";
  const std::string number = dialKey(s.name.substr(std::string_view("ICE COLORS").size()));
  if (number.empty())
    config.iceColors = *on;
  else
    config.iceColorsByNumber[number] = *on;
  return {};
}

std::string applyEms(PortsConfig& config, const Setting& s) {
  auto kb = parseNumber(s.value, maxEmsKilobytes);
  if (!kb) return "EMS must be a number of kilobytes from 0 to " + std::to_string(maxEmsKilobytes);
  config.emsKilobytes = *kb;
  return {};
}

constexpr SettingRow settingRows[] = {
    {"COM", true, applyCom},
    {"LPT", true, applyLpt},
    {"DIAL", true, applyDial},
    {"PACE", false, applyPace},
    {"SPEAKER", false, applySpeaker},
    {"SOUND DEVICE", false, applySoundDevice},
    {"SSH NEW HOST KEYS", false, applyNewHostKeys},
    {"SSH KNOWN HOSTS", false, applyKnownHosts},
    {"SSH KEYS", false, applySshKeys},
    {"EMS", false, applyEms},
    {"ICE COLORS", true, applyIceColors},
};

// A value names a device, a file, a host or a command: no control character belongs in
// it (a NUL would cut the name short where it is opened), and none is that long.
constexpr std::size_t maxValueLength = 4096;

std::string valueProblem(std::string_view value) {
  if (value.size() > maxValueLength)
    return "value longer than " + std::to_string(maxValueLength) + " characters (" + std::to_string(value.size()) + ")";
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      static constexpr char hex[] = "0123456789ABCDEF";
      return std::string("a control character (0x") + hex[byte >> 4] + hex[byte & 0x0F] + ") in the value";
    }
  }
  return {};
}

// Applies one NAME = VALUE line; an empty result means it was taken, else the reason
// it was not.
std::string applySetting(PortsConfig& config, std::string_view name, std::string_view value,
                         const PortsMachine* machine) {
  const std::string key = upper(name);
  if (value.empty()) return "no value for " + std::string(name);
  if (std::string problem = valueProblem(value); !problem.empty()) return std::string(name) + ": " + problem;
  const Setting setting{name, key, value, machine};
  // A whole name before a first-letters one, so "COM1 SOMETHING" can have a row.
  for (const SettingRow& row : settingRows)
    if (!row.prefix && key == row.name) return row.apply(config, setting);
  for (const SettingRow& row : settingRows)
    if (row.prefix && key.starts_with(row.name)) return row.apply(config, setting);
  return "unknown setting " + std::string(name);
}

// What a line sets, so a second line setting it can be told: DIAL lines by their number,
// a port's own lines by their words.
std::string settingKey(std::string_view name) {
  const std::string key = upper(name);
  if (key.starts_with("DIAL") && key.size() > 4 && isBlank(key[4])) return "DIAL " + dialKey(name.substr(4));
  if (key.starts_with("ICE COLORS")) return "ICE COLORS " + dialKey(name.substr(10));
  if (comPortOf(key) && key.size() > 4) return key.substr(0, 4) + " " + squeezed(key.substr(4));
  return key;
}

// A directory of the file's name, whatever its case: the file was meant and is not there.
bool directoryInItsPlace(const std::string& directory) {
  std::error_code ec;
  const std::filesystem::path folder = directory.empty() ? std::filesystem::path(".") : std::filesystem::path(directory);
  // Errors land in ec instead of being thrown; a folder that cannot be listed ends the loop and
  // gives false.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (upper(entry) == upper(portsFileName) && it->is_directory(ec)) return true;
  }
  return false;
}

}  // namespace

bool PortsConfig::isModem(int comPort) const {
  // Ports count from 1 and the array from 0; a number outside 1 to 4 is simply not a modem.
  if (comPort < 1 || comPort > 4) return false;
  return com[static_cast<std::size_t>(comPort - 1)] == "modem";
}

const PortOptions& PortsConfig::options(int comPort) const {
  static const PortOptions none{};
  if (comPort < 1 || comPort > 4) return none;
  return comOptions[static_cast<std::size_t>(comPort - 1)];
}

bool PortsConfig::iceColorsFor(std::string_view number) const {
  auto it = iceColorsByNumber.find(dialKey(number));
  return it == iceColorsByNumber.end() ? iceColors : it->second;
}

std::optional<std::string> PortsConfig::lookUpDial(std::string_view number) const {
  auto it = dial.find(dialKey(number));
  if (it == dial.end()) return std::nullopt;
  return it->second;
}

namespace {

PortsConfig parseLines(std::string_view text, const PortsMachine* machine) {
  PortsConfig config;
  std::map<std::string, int> givenOn;  // setting (DIAL with its number) -> line
  std::size_t notShown = 0;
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
      reason = name.empty() ? "no name before \"=\"" : applySetting(config, name, value, machine);
      if (reason.empty()) {
        const auto [earlier, first] = givenOn.try_emplace(settingKey(name), lineNumber);
        if (!first) {
          reason = std::string(name) + " is given again (first on line " + std::to_string(earlier->second) +
                   "); this line holds";
          earlier->second = lineNumber;
        }
      }
    }
    if (reason.empty()) continue;
    // A line may hold anything; what is shown of it is escaped and cut. A file of
    // nothing but bad lines is told in a screenful.
    if (config.problems.size() == maxProblemsShown) {
      ++notShown;
      continue;
    }
    config.problems.push_back(std::string(portsFileName) + " line " + std::to_string(lineNumber) + ": " +
                              printableText(reason));
  }
  if (notShown > 0)
    config.problems.push_back(std::string(portsFileName) + ": " + std::to_string(notShown) + " more problem" +
                              (notShown == 1 ? "" : "s") + " not shown");
  return config;
}

}  // namespace

PortsConfig parsePortsFile(std::string_view text) { return parseLines(text, nullptr); }

PortsConfig parsePortsFile(std::string_view text, const PortsMachine& machine) { return parseLines(text, &machine); }

PortsConfig loadPortsFile(const std::string& directory, const PortsMachine& machine) {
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
  // Read no further than the limit, whatever the file grew to since it was looked at.
  std::ifstream in(*path, std::ios::binary);
  std::string text(maxPortsFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (!in.is_open() || in.bad()) {
    PortsConfig config;
    config.problems.push_back(std::string(portsFileName) + ": cannot be read");
    return config;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > maxPortsFileBytes) {
    PortsConfig config;
    config.problems.push_back(std::string(portsFileName) + ": larger than 1 MB, so it is not read; every port is the modem");
    return config;
  }
  return parsePortsFile(text, machine);
}

}  // namespace dorv
