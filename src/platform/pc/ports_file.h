// dorvterm.ports: what COM1..COM4 and LPT1..LPT2 are on this machine, the built-in
// modem's phonebook and pacing, and the speaker. A missing file means every COM port
// is the built-in modem.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorv {

// What a received CR or LF becomes before the screen and the copies see it.
enum class ReceivedLineEnd : uint8_t { asReceived, crLf, ignored };
// What the Enter key sends.
enum class EnterSends : uint8_t { cr, lf, crLf };

// A port's own lines, "COMn NAME = VALUE"; each is off unless the file sets it.
struct PortOptions {
  ReceivedLineEnd receivedCr = ReceivedLineEnd::asReceived;  // COMn RECEIVED CR = CR | CR LF | IGNORE
  ReceivedLineEnd receivedLf = ReceivedLineEnd::asReceived;  // COMn RECEIVED LF = LF | CR LF | IGNORE
  EnterSends enter = EnterSends::cr;                         // COMn ENTER = CR | LF | CR LF
  bool captureTimeStamps = false;                            // COMn CAPTURE TIMESTAMPS = on
  bool screenTimeStamps = false;                             // COMn SCREEN TIMESTAMPS = on
  // A serial device that goes away (unplugged) is opened again when it is back.
  bool reopen = false;                                       // COMn REOPEN = on

  bool mapsReceived() const {
    return receivedCr != ReceivedLineEnd::asReceived || receivedLf != ReceivedLineEnd::asReceived;
  }
};

struct PortsConfig {
  // "modem" for the built-in modem, else a serial device path.
  std::array<std::string, 4> com{"modem", "modem", "modem", "modem"};
  std::array<PortOptions, 4> comOptions{};
  // DIAL lines: the number with blanks, "-", "(" and ")" removed -> "host", "host:port"
  // or "ssh://user@host[:port]".
  std::map<std::string, std::string> dial;
  // ICE COLORS = on: calls start with iCE colours (the blink bit a bright background);
  // ICE COLORS number = on | off says so for the calls to one number, keyed as DIAL is.
  bool iceColors = false;
  std::map<std::string, bool> iceColorsByNumber;
  bool pace = false;
  // A printer device path, or "|COMMAND" to pipe to a spooler.
  std::array<std::string, 2> lpt{"/dev/lp0", "/dev/lp1"};
  // bell, off, audio or record:FILE
  std::string speaker = "bell";
  // The sound system's device the audio speaker plays on (SOUND DEVICE).
  std::string soundDevice = "default";
  std::optional<int> emsKilobytes;
  // SSH calls of the built-in modem: a host key not yet in known_hosts is refused
  // unless SSH NEW HOST KEYS = accept; SSH KNOWN HOSTS names a known_hosts file other
  // than ~/.ssh/known_hosts, SSH KEYS a directory of the user's keys other than ~/.ssh.
  bool sshAcceptNewHostKeys = false;
  std::string sshKnownHosts;
  std::string sshKeys;
  // One message per malformed line, naming its line number and what is wrong, at most
  // 20 of them and then how many more there were; reported at start-up.
  std::vector<std::string> problems;

  bool isModem(int comPort) const;
  // The options of port 1..4; all off for any other number.
  const PortOptions& options(int comPort) const;
  // The DIAL entry for a number as typed, if there is one.
  std::optional<std::string> lookUpDial(std::string_view number) const;
  // Whether a call to the number starts with iCE colours.
  bool iceColorsFor(std::string_view number) const;
};

// What the folders, files and sound devices a ports file names are on this machine.
class PortsMachine {
 public:
  enum class Place { missing, folder, other };
  virtual ~PortsMachine() = default;
  virtual Place placeOf(const std::string& path) const = 0;
  virtual bool soundDeviceKnown(const std::string& name) const = 0;
};

// A larger file is no ports file; it is not read.
inline constexpr std::size_t maxPortsFileBytes = 1024 * 1024;

// The lines' form only.
PortsConfig parsePortsFile(std::string_view text);
// And what they name on the machine: a folder that is not there, a file that is a
// folder, a sound device the sound system does not know.
PortsConfig parsePortsFile(std::string_view text, const PortsMachine& machine);
// Reads dorvterm.ports from the directory (found whatever its letter case).
PortsConfig loadPortsFile(const std::string& directory, const PortsMachine& machine);

}  // namespace dorv
