// The terminal's commands in one table: a row a command, naming it and saying which
// keys run it, where it stands in the main menu, where the help screen lists it and
// what it runs. The keyboard dispatch, the main menu and the help screen all read the
// table; a command's body lives with its subsystem's commands and takes the one
// CommandContext the terminal builds.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dorv {

class MainMenu;
struct CommandContext;

// How a command was asked for: by its key (the scan code, for a run of keys), by a
// program hot key (its number), or by its main-menu item (the open menu).
struct CommandCall {
  enum class From { key, hotKey, menu };
  From from = From::key;
  uint8_t scanCode = 0;
  int hotKey = 0;
  MainMenu* menu = nullptr;

  static CommandCall ofKey(uint8_t scanCode) { return {From::key, scanCode, 0, nullptr}; }
  static CommandCall ofHotKey(int hotKey) { return {From::hotKey, 0, hotKey, nullptr}; }
  static CommandCall ofMenu(MainMenu& menu) { return {From::menu, 0, 0, &menu}; }
};

// The scan codes first..last run the command (0..0: no key). A key that leaves
// nothing more to do (F9, F10) says so: the dispatch then treats the key as spent.
struct CommandKeys {
  uint8_t first = 0;
  uint8_t last = 0;
  bool spendsKey = false;
};

// The pull-down (1..6, 0: not in the menu) and the item's text, its hot letter first.
// An item that shows the terminal screen while it runs (Screen Image) or that closes
// the whole menu (DoorWay Mode) says so.
struct CommandMenuItem {
  int pullDown = 0;
  std::string_view text;
  bool showsTerminalScreen = false;
  bool closesMenu = false;
};

// The help screen's row (6..21, 0: not listed), its half and the two texts.
struct CommandHelp {
  enum class Half { left, right };
  int row = 0;
  Half half = Half::left;
  std::string_view key;
  std::string_view text;
};

using CommandBody = void (*)(CommandContext& context, const CommandCall& call);

struct Command {
  std::string_view id;
  CommandKeys keys;
  CommandMenuItem menu;
  CommandHelp help;
  CommandBody run;
};

// Every command, in the order the dispatch tries the keys and the pull-downs list
// their items.
std::span<const Command> commandTable();
// The command the scan code runs, or nullptr.
const Command* commandOfKey(uint8_t scanCode);
// The command of that id, or nullptr.
const Command* commandNamed(std::string_view id);
// The row's place in the table, for the menu's item codes.
int commandIndex(const Command& command);

}  // namespace dorv
