// The setting screens of the configuration program. Each opens its window, edits the
// editing state (the configuration record being built, whose colours are also the
// window library's palette) and closes its window again, restoring the screen beneath.
#pragma once

#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"

namespace dorv {

// What every screen works with: the windows and widgets it draws with and the state.
struct SettingScreens {
  WindowLibrary& windows;
  InputWidgets& widgets;
  ConfigRecord& state;
};

// The "[ MODEM ]" pull-down of the menu bar and its six screens.
void runModemMenu(SettingScreens& s);
void runModemStrings(SettingScreens& s);
void runMoreStrings(SettingScreens& s);
void runLineSettings(SettingScreens& s);
void runDialingCommands(SettingScreens& s);
void runChatStrings(SettingScreens& s);
void runTranslationUsage(SettingScreens& s);

void runFilesScreen(SettingScreens& s);
void runDetailsScreen(SettingScreens& s);
void runProtocolsScreen(SettingScreens& s);
void runHotKeysScreen(SettingScreens& s);

// The colours screen leaves the new colours in the palette and in the state; the
// caller redraws the menu bar in them.
void runColorsScreen(SettingScreens& s);
void runUtilitiesScreen(SettingScreens& s);

}  // namespace dorv
