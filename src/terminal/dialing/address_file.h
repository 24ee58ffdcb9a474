// The address file: the numbers of a phone file that are longer than its 15-character
// field (whole addresses such as telnet://bbs.example.org:2323), kept in a text file
// beside it so that the phone file keeps its layout byte for byte for the other tools
// that read it. The phone file holds the first 15 characters of such a number; the
// address file one line per long number:
//
//   NAME <tab> THE NUMBER AS THE PHONE FILE HOLDS IT <tab> THE WHOLE NUMBER
//
// An entry takes its whole number from the line whose name and cut number are its own
// (and whose whole number begins with that cut), so an entry keeps its address however
// the records are moved, deleted or sorted, by this program or another; two such entries
// alike in both take the lines alike in order. Lines beginning with "#" are comments.
#pragma once

#include <string>

#include "terminal/dialing/dial_table.h"

namespace dorv {

// The longest number an entry takes: the phone file's field holds the first
// dialField::phoneNumber characters of it.
inline constexpr std::size_t longestDialNumber = 60;

// The address file beside a phone file: its name with ".ADR" in the place of ".FON"
// (the letter case of the extension followed), or with ".ADR" added. An existing file
// is found whatever the letter case of its name.
std::string addressFilePath(const std::string& phoneFilePath);

// Gives the entries 1..100 of the table, as just read from the phone file, their whole
// numbers. A missing or unreadable address file leaves the table as it is.
void readAddressFile(const std::string& phoneFilePath, DialTable& table);

// Writes the long numbers of entries 1..100 into the address file (owner only, beside
// the phone file, which holds passwords), whole or not at all; removes the file when no
// number is long. False when it cannot be written.
bool writeAddressFile(const std::string& phoneFilePath, const DialTable& table);

}  // namespace dorv
