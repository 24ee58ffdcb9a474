// The phone file: exactly 100 entries of 155 bytes, nothing else. It holds passwords,
// so a file made here is readable and writable by its owner only, and every write goes
// to a new file that then takes the old one's place, so that a failed write never
// leaves half a directory behind. Numbers longer than the file's field live in the
// address file beside it (address_file.h), which every read and write here keeps in step.
#pragma once

#include <string>
#include <string_view>

#include "terminal/dialing/dial_table.h"

namespace dorv {

// directory + "/" + name; no separator after an empty directory (the current one) or
// one that already ends in "/", "\" or ":".
std::string joinPath(std::string_view directory, std::string_view name);

// The host path of the phone file name (without ".FON") in directory; an existing file
// is found whatever the letter case of its name.
std::string phoneFilePath(std::string_view directory, std::string_view name);

enum class PhoneFileRead {
  loaded,
  missing,      // could not be opened: the directory creates it
  wrongFormat,  // fewer than 100 whole records; the file is left as it is
};

// Reads entries 1..100 of the table (only those) from the file.
PhoneFileRead readPhoneFile(const std::string& path, DialTable& table);

// True when the file exists and can be opened for reading and writing.
bool phoneFileOpens(const std::string& path);

// Writes entries 1..100 as the whole file, creating it (owner only) when missing.
// False when it cannot be written; an existing file is then unchanged.
bool writePhoneFile(const std::string& path, const DialTable& table);

// Writes one entry (1..100) over its record in an existing file, keeping the rest of
// the file as it is; false, with nothing changed, when the file cannot be opened.
bool writePhoneEntry(const std::string& path, int number, const DialEntry& entry);

}  // namespace dorv
