// What each item of the main menu runs: the function its key calls in the key commands
// (or in a test's recorder with the same member functions), with the menu's own
// steps around a few of them. The menu keeps choosing until Esc leaves it; DoorWay
// Mode and a command that asks the terminal to end (Quit answered Yes) close it at once.
#pragma once

#include <array>

#include "terminal/core/keyboard_dispatch.h"
#include "terminal/menu/main_menu.h"

namespace dorv {

template <class Commands>
struct MenuAction {
  MenuCommand command;
  void (*run)(MainMenu& menu, Commands& commands);
};

template <class Commands>
inline constexpr std::array<MenuAction<Commands>, 34> menuActions = {{
    {MenuCommand::shell, [](MainMenu&, Commands& c) { c.shellCommand(); }},
    {MenuCommand::quit, [](MainMenu&, Commands& c) { c.confirmExit(); }},
    {MenuCommand::hangUp, [](MainMenu&, Commands& c) { c.hangUp(); }},
    {MenuCommand::answerString, [](MainMenu&, Commands& c) { c.sendAnswerString(); }},
    {MenuCommand::initString, [](MainMenu&, Commands& c) { c.sendInitString(); }},
    // Unlike Alt-W, also with no password: then a lone carriage return goes out.
    {MenuCommand::sendPassword, [](MainMenu&, Commands& c) { c.sendPasswordLine(); }},
    {MenuCommand::modemParameters, [](MainMenu&, Commands& c) { c.modemParameters(); }},
    {MenuCommand::dialingDirectory, [](MainMenu&, Commands& c) { c.openDialingDirectory(); }},
    {MenuCommand::manualDial, [](MainMenu&, Commands& c) { c.manualDial(); }},
    {MenuCommand::download, [](MainMenu&, Commands& c) { c.transferMenu(TransferDirection::download); }},
    {MenuCommand::upload, [](MainMenu&, Commands& c) { c.transferMenu(TransferDirection::upload); }},
    {MenuCommand::backScroll, [](MainMenu&, Commands& c) { c.backScrollView(); }},
    // The image is of the terminal screen under the menu, not of the menu.
    {MenuCommand::screenImage,
     [](MainMenu& menu, Commands& c) {
       menu.showTerminalScreen();
       c.writeScreenImage(0);
       menu.hideTerminalScreen();
     }},
    {MenuCommand::doorwayMode, [](MainMenu&, Commands& c) { c.toggleDoorway(); }},
    {MenuCommand::macros, [](MainMenu&, Commands& c) { c.editMacros(); }},
    {MenuCommand::chat, [](MainMenu&, Commands& c) { c.chatMode(); }},
    {MenuCommand::tagFiles, [](MainMenu&, Commands& c) { c.fileTagMenu(); }},
    {MenuCommand::sendNextTaggedFile, [](MainMenu&, Commands& c) { c.sendNextTaggedFile(); }},
    {MenuCommand::executeScript, [](MainMenu&, Commands& c) { c.executeScriptCommand(); }},
    {MenuCommand::sendBreak, [](MainMenu&, Commands& c) { c.sendBreak(); }},
    {MenuCommand::swapScheme, [](MainMenu&, Commands& c) { c.swapSchemeMenu(); }},
    {MenuCommand::changeBbs, [](MainMenu&, Commands& c) { c.changeBbs(); }},
    {MenuCommand::localEcho, [](MainMenu&, Commands& c) { c.toggleLocalEcho(); }},
    {MenuCommand::switchLog, [](MainMenu&, Commands& c) { c.toggleLog(); }},
    {MenuCommand::autoTransfer, [](MainMenu&, Commands& c) { c.toggleAutoTransfer(); }},
    {MenuCommand::suppressColor, [](MainMenu&, Commands& c) { c.toggleSuppressColor(); }},
    {MenuCommand::switchCapture, [](MainMenu&, Commands& c) { c.toggleCapture(); }},
    {MenuCommand::autoBaudChange, [](MainMenu&, Commands& c) { c.toggleAutoBaudChange(); }},
    {MenuCommand::terminalSounds, [](MainMenu&, Commands& c) { c.toggleSound(); }},
    {MenuCommand::editConfiguration,
     [](MainMenu&, Commands& c) {
       c.showCursor();
       c.editConfiguration();
       c.drawStatusLine();
     }},
    {MenuCommand::togglePrinterCapture, [](MainMenu&, Commands& c) { c.togglePrinterCapture(); }},
    {MenuCommand::translationUsage, [](MainMenu&, Commands& c) { c.translationUsageMenu(); }},
    {MenuCommand::incomingTable, [](MainMenu&, Commands& c) { c.editIncomingTable(); }},
    {MenuCommand::outgoingTable, [](MainMenu&, Commands& c) { c.editOutgoingTable(); }},
}};

// Runs the menu until it is left. exitRequested is the main loop's end request.
template <class Commands>
void runMainMenu(MainMenu& menu, Commands& commands, const bool& exitRequested) {
  for (MenuCommand chosen; (chosen = menu.choose()) != MenuCommand::none;) {
    for (const MenuAction<Commands>& action : menuActions<Commands>)
      if (action.command == chosen) {
        action.run(menu, commands);
        break;
      }
    if (chosen == MenuCommand::doorwayMode || exitRequested) break;
  }
  menu.close();
}

}  // namespace dorv
