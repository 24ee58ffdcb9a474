/*
 * Holds the rows that tie each command's id, key, menu item, help entry and body together, and
 * finds a row by scan code, by id or by position. The lookups hand out pointers into the one
 * static array, so a result stays valid for the whole run and can be passed on to commandIndex.
 * Row order matters: it settles which row wins a key, the order of the menu items and the index of
 * each command. A new command needs a row here and a body declared in command_bodies.h.
 */
#include "terminal/core/command_table.h"

#include <algorithm>
#include <array>

#include "platform/pc/scan_codes.h"
#include "terminal/core/command_bodies.h"

namespace dorv {

namespace {

using Half = CommandHelp::Half;
namespace run = commands;

// One key is a range of one, with first equal to last, and it isn't spent afterwards; the F9 and
// F10 rows spell out their braces because they need true there. The key names inside the menu and
// help texts are plain text, so moving a command to another key means changing those strings too.
constexpr CommandKeys key(uint8_t scanCode) { return {scanCode, scanCode, false}; }
// Stays 0..0, which commandOfKey skips; such a row runs from the menu or by another route, as
// hotKeyProgram does.
constexpr CommandKeys noKey{};
// Pull-down 0 keeps the row out of all six menus while its key still works.
constexpr CommandMenuItem noItem{};
// Row 0 keeps the command off the help screen without affecting its key or menu item.
constexpr CommandHelp unlisted{};

// pull-downs: 1 DOS, 2 MODEM, 3 PHONE, 4 TRANSFER, 5 UTIL, 6 OPTIONS
const std::array commandRows = {
    Command{"shell", key(scan::altJ), {1, "Shell  Alt-J"}, {15, Half::left, "Alt-J", "Shell To Dos"}, run::shell},
    Command{"quit", key(scan::altX), {1, "Quit   Alt-X"}, {13, Half::right, "Alt-X", "Exit"}, run::quit},

    Command{"hangUp", key(scan::altH), {2, "Hang Up             Alt-H"}, {13, Half::left, "Alt-H", "Hang Up"},
            run::hangUp},
    Command{"answerString", key(scan::altN), {2, "Answer String       Alt-N"},
            {19, Half::left, "Alt-N", "Answer String"}, run::answerString},
    Command{"initString", key(scan::altO), {2, "Init String         Alt-O"}, {20, Half::left, "Alt-O", "Init String"},
            run::initString},
    Command{"sendPassword", key(scan::altW), {2, "Send Password       Alt-W"},
            {12, Half::right, "Alt-W", "Password (connect only)"}, run::sendPassword},
    Command{"modemParameters", key(scan::altP), {2, "Modem Parameters    Alt-P"},
            {21, Half::left, "Alt-P", "Set Modem Parameters"}, run::modemParameters},

    Command{"dialingDirectory", key(scan::altD), {3, "Dialing directory     Alt-D"},
            {9, Half::left, "Alt-D", "Dialing Directory"}, run::dialingDirectory},
    Command{"manualDial", key(scan::altL), {3, "Manual dialing        Alt-L"},
            {17, Half::left, "Alt-L", "Manual Dialing"}, run::manualDial},

    Command{"download", key(scan::pgDn), {4, "Download     PgDn"}, {19, Half::right, "PgDn", "Download"}, run::download},
    Command{"upload", key(scan::pgUp), {4, "Upload       PgUp"}, {18, Half::right, "PgUp", "Upload"}, run::upload},

    Command{"backScroll", key(scan::altK), {5, "Back Scroll             Alt-K"},
            {16, Half::left, "Alt-K", "Back Scroll Buffer"}, run::backScroll},
    Command{"screenImage", key(scan::altI), {5, "Screen Image            Alt-I", true},
            {14, Half::left, "Alt-I", "Image Screen"}, run::screenImage},
    Command{"doorwayMode", key(scan::altEquals), {5, "DoorWay Mode            Alt-=", false, true},
            {15, Half::right, "Alt-=", "Toggle DoorWay mode"}, run::doorwayMode},
    Command{"editMacros", key(scan::altM), {5, "Macroes                 Alt-M"}, {18, Half::left, "Alt-M", "Macroes"},
            run::editMacros},
    Command{"chat", key(scan::altY), {5, "Chat                    Alt-Y"}, {14, Half::right, "Alt-Y", "Chat Mode"},
            run::chat},
    Command{"tagFiles", key(scan::altF), {5, "Tag Files               Alt-F"}, {11, Half::left, "Alt-F", "Tag Files"},
            run::tagFiles},
    Command{"sendNextTaggedFile", key(scan::altV), {5, "Send Next Tagged File   Alt-V"},
            {11, Half::right, "Alt-V", "Send Next FileName"}, run::sendNextTaggedFile},
    Command{"executeScript", {scan::f9, scan::f9, true}, {5, "Execute Script             F9"},
            {16, Half::right, "F9", "Run/Terminate Script"}, run::executeScript},
    Command{"sendBreak", key(scan::ctrlEnd), {5, "Send Break Signal    Ctrl-End"},
            {20, Half::right, "Ctrl-End", "Send Break Signal"}, run::sendBreak},
    Command{"swapScheme", key(scan::ctrlHome), {5, "Choose Swaping Scheme        "}, unlisted, run::swapScheme},

    Command{"changeBbs", key(scan::altB), {6, "Change BBS                Alt-B"},
            {7, Half::left, "Alt-B", "Change BBS File"}, run::changeBbs},
    Command{"localEcho", key(scan::altE), {6, "Local Echo                Alt-E"},
            {10, Half::left, "Alt-E", "Echo On/Off"}, run::localEcho},
    Command{"switchLog", noKey, {6, "Switch Log                     "}, unlisted, run::switchLog},
    Command{"autoTransfer", key(scan::altA), {6, "Auto Transfer             Alt-A"},
            {6, Half::left, "Alt-A", "Toggle Auto Transfer"}, run::autoTransfer},
    Command{"suppressColor", key(scan::altQ), {6, "Suppress Color            Alt-Q"},
            {6, Half::right, "Alt-Q", "Color Suppress"}, run::suppressColor},
    Command{"switchCapture", key(scan::altU), {6, "Switch Capture            Alt-U"},
            {10, Half::right, "Alt-U", "Capture File On/Off"}, run::switchCapture},
    Command{"autoBaudChange", key(scan::altT), {6, "AutoBaud Change           Alt-T"},
            {9, Half::right, "Alt-T", "Auto Baud On/Off"}, run::autoBaudChange},
    Command{"terminalSounds", key(scan::altS), {6, "Terminal Sounds           Alt-S"},
            {8, Half::right, "Alt-S", "Sound On/Off"}, run::terminalSounds},
    Command{"editConfiguration", key(scan::altG), {6, "Edit Configuration        Alt-G"},
            {12, Half::left, "Alt-G", "Edit Configuration"}, run::editConfiguration},
    Command{"printerCapture", noKey, {6, "Toggle Printer Capture         "}, unlisted, run::printerCapture},
    Command{"translationUsage", noKey, {6, "Toggle Translation Table       "}, unlisted, run::translationUsage},
    Command{"incomingTable", noKey, {6, "Incoming Translation Table     "}, unlisted, run::incomingTable},
    Command{"outgoingTable", noKey, {6, "Outgoing Translation Table     "}, unlisted, run::outgoingTable},

    // Keys of the terminal screen that have no menu item.
    Command{"mainMenu", {scan::f10, scan::f10, true}, noItem, {17, Half::right, "F10", "Pull Down Menu"},
            run::mainMenu},
    Command{"sendMacro", {scan::alt1, scan::alt0, false}, noItem, unlisted, run::sendMacro},
    Command{"clearScreen", key(scan::altC), noItem, {8, Half::left, "Alt-C", "Clear Screen"}, run::clearScreen},
    // Beyond the menu and the help screen, which stay as they are.
    Command{"screenTimeStamps", key(scan::altR), noItem, unlisted, run::screenTimeStamps},
    Command{"helpScreen", key(scan::altZ), noItem, unlisted, run::helpScreen},
    // The two programs of the hot keys, Ctrl and a letter set in the configuration.
    Command{"hotKeyProgram", noKey, noItem, unlisted, run::hotKeyProgram},
};

}  // namespace

// The span covers the array itself, whose size is deduced from the rows, so adding one needs no
// count changed.
std::span<const Command> commandTable() { return commandRows; }

// Goes through the rows from the top and stops at the first match, so if two rows claimed one scan
// code the lower would never run from the keyboard.
const Command* commandOfKey(uint8_t scanCode) {
  for (const Command& command : commandRows) {
    // Both ends of the range count, which lets the single sendMacro row take the run from alt1 to
    // alt0; its body can tell the keys apart by the call's scanCode. Without the test for 0, a
    // scan code of 0 would match the first keyless row and run switchLog.
    if (command.keys.first != 0 && scanCode >= command.keys.first && scanCode <= command.keys.last) return &command;
  }
  return nullptr;
}

// The id must match exactly, letter case included: "hangUp" finds its row, "hangup" gives nullptr.
// Callers have to check for that before using the result.
const Command* commandNamed(std::string_view id) {
  const auto it = std::find_if(commandRows.begin(), commandRows.end(), [id](const Command& c) { return c.id == id; });
  return it == commandRows.end() ? nullptr : &*it;
}

// The index is the distance from the first row, so shell gives 0, quit 1 and hangUp 2. The
// reference must be to a row of this table, as the lookups return; a copied Command lies outside
// the array and the subtraction would mean nothing. Inserting a row shifts the index of every row
// below it, so an index shouldn't be kept beyond the running program, where the id is the stable
// name.
int commandIndex(const Command& command) { return static_cast<int>(&command - commandRows.data()); }

}  // namespace dorv
