// dorvterm.cfg: one 5504-byte record and nothing else, in the current directory (or the
// directory given), found whatever the letter case of its name.
#pragma once

#include <string>

#include "shared/config/config_record.h"

namespace dorv {

enum class ConfigReadStatus {
  ok,
  cannotOpen,    // no such file, or it cannot be opened
  cannotRead,    // fewer than 5504 bytes could be read
  wrongVersion,  // read, but version is not "1.21"
};

struct ConfigReadResult {
  ConfigReadStatus status = ConfigReadStatus::cannotOpen;
  // The record read; meaningful for ok and wrongVersion (the re-read after DorvCfg
  // makes no version check).
  ConfigRecord record;
  int error = 0;  // errno of a failed open or read
};

// Reads the first 5504 bytes of the file; a longer file is accepted.
ConfigReadResult readConfigFile(const std::string& directory = ".");

// Stores the record with version "1.21" into the file (the existing one whatever its
// letter case, else a new dorvterm.cfg). A failed save leaves an existing file as it
// was; a save that cannot make its new file beside the old one is refused. Returns 0,
// or the errno of the step that failed.
int writeConfigFile(const ConfigRecord& record, const std::string& directory = ".");

}  // namespace dorv
