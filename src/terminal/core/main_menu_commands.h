// The main menu of the command table: its pull-downs list the table's items, and each
// item chosen runs its row through the runner, with the menu's own steps around it.
// The menu keeps choosing until Esc leaves it; an item that closes the menu (DoorWay
// Mode) and a command that asks the terminal to end (Quit answered Yes) close it at
// once.
#pragma once

#include "terminal/core/command_runner.h"
#include "terminal/menu/main_menu.h"

namespace dorv {

// The table's menu items by pull-down, in table order; an item's code is its row's
// index in the table.
const MainMenuItems& mainMenuItems();

// Runs the menu until it is left. exitRequested is the main loop's end request.
void runMainMenu(MainMenu& menu, CommandRunner& commands, const bool& exitRequested);

}  // namespace dorv
