// The bodies of the table's commands, each defined in the file of its subsystem's
// commands.
#pragma once

#include "terminal/core/command_table.h"

namespace dorv::commands {

// call_commands.cpp: the call, the modem and the log-on script.
void dialingDirectory(CommandContext& c, const CommandCall& call);
void manualDial(CommandContext& c, const CommandCall& call);
void hangUp(CommandContext& c, const CommandCall& call);
void answerString(CommandContext& c, const CommandCall& call);
void initString(CommandContext& c, const CommandCall& call);
void sendPassword(CommandContext& c, const CommandCall& call);
void sendBreak(CommandContext& c, const CommandCall& call);
void changeBbs(CommandContext& c, const CommandCall& call);
void executeScript(CommandContext& c, const CommandCall& call);

// option_commands.cpp: the options turned on and off.
void doorwayMode(CommandContext& c, const CommandCall& call);
void autoTransfer(CommandContext& c, const CommandCall& call);
void autoBaudChange(CommandContext& c, const CommandCall& call);
void suppressColor(CommandContext& c, const CommandCall& call);
void localEcho(CommandContext& c, const CommandCall& call);
void terminalSounds(CommandContext& c, const CommandCall& call);
void screenTimeStamps(CommandContext& c, const CommandCall& call);
void switchCapture(CommandContext& c, const CommandCall& call);
void switchLog(CommandContext& c, const CommandCall& call);
void printerCapture(CommandContext& c, const CommandCall& call);

// utility_commands.cpp: the session utilities.
void backScroll(CommandContext& c, const CommandCall& call);
void screenImage(CommandContext& c, const CommandCall& call);
void editMacros(CommandContext& c, const CommandCall& call);
void sendMacro(CommandContext& c, const CommandCall& call);
void chat(CommandContext& c, const CommandCall& call);
void clearScreen(CommandContext& c, const CommandCall& call);
void translationUsage(CommandContext& c, const CommandCall& call);
void incomingTable(CommandContext& c, const CommandCall& call);
void outgoingTable(CommandContext& c, const CommandCall& call);

// transfer_commands.cpp: the file transfers.
void download(CommandContext& c, const CommandCall& call);
void upload(CommandContext& c, const CommandCall& call);
void tagFiles(CommandContext& c, const CommandCall& call);
void sendNextTaggedFile(CommandContext& c, const CommandCall& call);

// configuration_commands.cpp: the configuration program and the modem parameters.
void editConfiguration(CommandContext& c, const CommandCall& call);
void modemParameters(CommandContext& c, const CommandCall& call);

// terminal_shell.cpp: the shell, its swap scheme and the program hot keys.
void shell(CommandContext& c, const CommandCall& call);
void swapScheme(CommandContext& c, const CommandCall& call);
void hotKeyProgram(CommandContext& c, const CommandCall& call);

// main_menu_commands.cpp: the menu, the help screen and the end.
void mainMenu(CommandContext& c, const CommandCall& call);
void helpScreen(CommandContext& c, const CommandCall& call);
void quit(CommandContext& c, const CommandCall& call);

}  // namespace dorv::commands
