// A file the session writes to (the log, the capture file, a printer device or a
// spooler's pipe), owned as one descriptor. Every write is whole or a failure: a short
// write (a full disk, a file size limit) counts as a failed one, as does a pipe whose
// reader has gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace dorv {

// A stored name may come from DOS and hold "\" as its separator.
std::string hostPath(std::string_view storedName);
// The file a stored name means here: "\" read as "/", and an existing file found
// whatever the letter case of its name ("Dorvane.LOG" is the "Dorvane.Log" already
// there); a new one keeps the spelling given.
std::string sessionFilePath(std::string_view storedName);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Created (readable by its owner alone), or truncated when it exists, keeping its
  // mode.
  bool create(const std::string& path);
  // Created when missing (readable by its owner alone), kept with its mode when
  // present; writes go to its end.
  bool openOrCreateAtEnd(const std::string& path);
  // An existing device or file; nothing is created (a missing printer is an error).
  bool openDevice(const std::string& path);
  // The command run by the shell with our pipe as its standard input; its output goes
  // nowhere, so a spooler's messages do not land on the terminal screen.
  bool openPipeTo(const std::string& command);

  bool isOpen() const { return fd_ >= 0; }
  bool write(std::span<const uint8_t> bytes);
  bool write(std::string_view text);
  // Closes and, for a pipe, waits for the command to end; false when the close failed.
  bool close();

 private:
  int fd_ = -1;
  pid_t child_ = -1;
};

}  // namespace dorv
