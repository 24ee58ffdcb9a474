// dorv_democonfig: writes a dorvterm.cfg with every default into a directory, for the
// demo and the end-to-end tests, with a few settings changed on request.
//   dorv_democonfig DIR [--capture-on] [--log-off] [--sounds-off] [--port N] [--baud N]
//                       [--chat TEXT] [--version TEXT] [--bbs-data-path DIR] [--user-name TEXT]
//                       [--phone-file] [--keep-existing]
// --phone-file also writes the phone file DorvTerm.FON: the demo board as entry 1
// (555-1234, its screen database LOOPBACK, the password "demo" and the log-on script
// LOGON), then a board whose port is closed
// (555-0001) and one that never answers (555-0002), the numbers of the demo's
// dorvterm.ports phonebook.
// --keep-existing writes each of the two files only where it is missing, so what a
// user changed in them stays.
// The first four protocol slots run Debian's lrzsz through env (one program for both
// directions): Xmodem, True Ymodem, Ymodem and Zmodem, whose automatic download starts
// on the ZMODEM start "**^XB00". The others keep their defaults.
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "shared/config/config_file.h"
#include "shared/config/config_record.h"
#include "terminal/dialing/dial_table.h"
#include "terminal/dialing/phone_file.h"

namespace {

// Asked for (--help): on standard output, status 0; after a wrong command line: on
// standard error, status 2.
int usage(bool asked = false) {
  std::fprintf(asked ? stdout : stderr,
               "usage: dorv_democonfig DIR [--capture-on] [--log-off] [--sounds-off] [--port N] [--baud N]\n"
               "                           [--chat TEXT] [--version TEXT] [--bbs-data-path DIR] [--user-name TEXT]\n"
               "                           [--phone-file] [--keep-existing]\n"
               "Writes DIR/dorvterm.cfg with every default, and the settings named changed.\n"
               "--keep-existing writes each file only where it is missing.\n");
  return asked ? 0 : 2;
}

bool number(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end && *end == '\0' && end != text && value >= low && value <= high;
}

bool writeDemoPhoneFile(const dorv::ConfigRecord& record, const std::string& directory) {
  const dorv::DefaultLineSettings line{record.baudRate, record.parity, record.stopBits, record.dataBits,
                                       record.autoBaudChange};
  dorv::DialTable table;
  for (int n = 1; n <= dorv::dialLimit; ++n) table.entry(n) = dorv::DialEntry::blank(line);
  struct Board {
    const char* name;
    const char* number;
    const char* dataFile;
    const char* memo;
    const char* password;
    const char* logOnScript;
  };
  const Board boards[] = {
      {"DorvTerm Demo Board", "555-1234", "LOOPBACK", "the loopback board", "demo", "LOGON"},
      {"Closed Port", "555-0001", "", "refused: BUSY", "", ""},
      {"Silent Board", "555-0002", "", "never answers", "", ""},
  };
  int n = 1;
  for (const Board& b : boards) {
    dorv::DialEntry& e = table.entry(n++);
    e.name = b.name;
    e.phoneNumber = b.number;
    e.dataFile = b.dataFile;
    e.memo = b.memo;
    e.password = b.password;
    e.logOnScript = b.logOnScript;
  }
  return dorv::writePhoneFile(dorv::joinPath(directory, "DorvTerm.FON"), table);
}

void useLrzszProtocols(dorv::ConfigRecord& record) {
  record.protocols[0] = {"Xmodem", "env", "sx", "rx", ""};
  record.protocols[1] = {"True Ymodem", "env", "sb", "rb", ""};
  record.protocols[2] = {"Ymodem", "env", "sb -k", "rb", ""};
  record.protocols[3] = {"Zmodem", "env", "sz", "rz", "**^XB00"};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string_view first = argv[1];
  if (first == "--help" || first == "-h") return usage(true);
  // An option where the directory belongs is a mistake, not a folder to write into
  // (a folder of that name is given as ./NAME).
  if (first.starts_with("-")) return usage();
  const std::string directory = argv[1];
  dorv::ConfigRecord record = dorv::ConfigRecord::defaults();
  useLrzszProtocols(record);
  std::string version;
  bool phoneFile = false;
  bool keepExisting = false;
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    long value = 0;
    if (arg == "--capture-on") {
      record.captureOn = true;
    } else if (arg == "--log-off") {
      record.logOn = false;
    } else if (arg == "--sounds-off") {
      record.soundsOn = false;
    } else if (arg == "--port" && i + 1 < argc && number(argv[i + 1], 1, 4, value)) {
      record.comPort = static_cast<uint8_t>(value);
      ++i;
    } else if (arg == "--baud" && i + 1 < argc && number(argv[i + 1], 300, 32767, value)) {
      record.baudRate = static_cast<int16_t>(value);
      ++i;
    } else if (arg == "--chat" && i + 1 < argc) {
      record.chatStrings[0] = argv[++i];
    } else if (arg == "--bbs-data-path" && i + 1 < argc) {
      record.bbsDataPath = argv[++i];
    } else if (arg == "--user-name" && i + 1 < argc) {
      record.userName = argv[++i];
    } else if (arg == "--phone-file") {
      phoneFile = true;
    } else if (arg == "--keep-existing") {
      keepExisting = true;
    } else if (arg == "--version" && i + 1 < argc) {
      version = argv[++i];
    } else {
      return usage();
    }
  }
  auto exists = [&](const char* name) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::path(directory) / name, ignored);
  };
  const bool writeConfig = !(keepExisting && exists("dorvterm.cfg"));
  phoneFile = phoneFile && !(keepExisting && exists("DorvTerm.FON"));
  if (int error = writeConfig ? dorv::writeConfigFile(record, directory) : 0; error != 0) {
    std::fprintf(stderr, "dorv_democonfig: cannot write %s/dorvterm.cfg: %s\n", directory.c_str(), std::strerror(error));
    return 1;
  }
  if (phoneFile && !writeDemoPhoneFile(record, directory)) {
    std::fprintf(stderr, "dorv_democonfig: cannot write %s/DorvTerm.FON\n", directory.c_str());
    return 1;
  }
  if (!version.empty()) {
    // A record of another version, for the test of the version check: the version
    // field is the first string of the record.
    dorv::ConfigReadResult read = dorv::readConfigFile(directory);
    dorv::ConfigBytes bytes = read.record.encode();
    bytes[0] = static_cast<uint8_t>(version.size() > 4 ? 4 : version.size());
    for (std::size_t k = 0; k < bytes[0]; ++k) bytes[1 + k] = static_cast<uint8_t>(version[k]);
    std::string path = directory + "/dorvterm.cfg";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return 1;
    std::fclose(f);
  }
  return 0;
}
