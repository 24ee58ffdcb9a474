#include "terminal/core/main_menu_commands.h"

#include "terminal/core/key_commands.h"

namespace dorv {

void KeyCommands::openMainMenu() {
  MainMenu menu(windows_, statusLine_);
  runMainMenu(menu, *this, state_.exitRequested);
}

}  // namespace dorv
