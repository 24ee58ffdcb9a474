/*
 * Sorts the command table's rows into pull-down lists and runs what the user picks from them. The
 * number the menu returns is a row's index in that table, so it leads straight to the command and
 * its menu flags.
 */
#include "terminal/core/main_menu_commands.h"

#include "terminal/core/command_bodies.h"
#include "terminal/core/command_context.h"
#include "terminal/core/exit_dialog.h"

namespace dorv {

const MainMenuItems& mainMenuItems() {
  static const MainMenuItems items = [] {
    MainMenuItems byPullDown;
    for (const Command& command : commandTable()) {
      const int pullDown = command.menu.pullDown;
      // Pull-downs count from 1, so 1 goes to slot 0; a row with 0 or a number above pullDownCount
      // stays out of the menu.
      if (pullDown < 1 || pullDown > static_cast<int>(pullDownCount)) continue;
      byPullDown[static_cast<std::size_t>(pullDown - 1)].push_back({command.menu.text, commandIndex(command)});
    }
    return byPullDown;
  }();
  return items;
}

void runMainMenu(MainMenu& menu, CommandRunner& commands, const bool& exitRequested) {
  for (int chosen; (chosen = menu.choose()) != MainMenu::left;) {
    const Command& command = commandTable()[static_cast<std::size_t>(chosen)];
    // The image is of the terminal screen under the menu, not of the menu.
    if (command.menu.showsTerminalScreen) menu.showTerminalScreen();
    commands.runCommand(command, CommandCall::ofMenu(menu));
    if (command.menu.showsTerminalScreen) menu.hideTerminalScreen();
    // exitRequested is a reference to the state's flag, so this sees a request made by the command
    // that has just returned.
    if (command.menu.closesMenu || exitRequested) break;
  }
  menu.close();
}

namespace commands {

void mainMenu(CommandContext& c, const CommandCall&) {
  MainMenu menu(c.windows, c.statusLine, mainMenuItems());
  runMainMenu(menu, c.runner, c.state.exitRequested);
}

void helpScreen(CommandContext& c, const CommandCall&) { c.help.showHelpScreen(); }

void quit(CommandContext& c, const CommandCall&) { confirmExit(c.windows, c.widgets, c.state); }

}  // namespace commands

}  // namespace dorv
