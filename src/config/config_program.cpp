/*
 * Runs the configuration session as one loop around a single editing record. The record is filled
 * first, from the file or the defaults, and the setting screens then change it in place through
 * shared references. Nothing reaches the disk until the user picks Save in the quit dialog. Every
 * way out yields an outcome value, which is turned into words separately so they can be printed
 * after the screen has been given up.
 */
#include "config/config_program.h"

#include <cstring>

#include "config/setting_screens.h"
#include "config/title_screen.h"
#include "shared/config/config_file.h"
#include "shared/window/screen_copy.h"

namespace dorv {
namespace {

constexpr int menuLeft = 3, menuTop = 1, menuRight = 75, menuBottom = 3;
constexpr std::string_view menuTitle = "[ C O N F I G U R A T I O N   M E N U ]";
constexpr int quitItem = 8;
constexpr int colorsItem = 7;
// These are positions in the quit dialog's item list, so they must change together with its order.
constexpr int quitNoSave = 1, quitSave = 2;

// The menu bar's window: open while the user moves between the screens, opened again
// to be drawn in new colours.
class MenuWindow {
 public:
  explicit MenuWindow(WindowLibrary& windows) : windows_(windows) { open(); }
  ~MenuWindow() { close(); }
  MenuWindow(const MenuWindow&) = delete;
  MenuWindow& operator=(const MenuWindow&) = delete;

  // Closing first makes this usable on an open window: the bar is replaced, not stacked on itself.
  void open() {
    close();
    windows_.openPopup(menuLeft, menuTop, menuRight, menuBottom, menuTitle);
    open_ = true;
  }
  // The flag lets this run twice without harm. The program closes the bar before the farewell and
  // the destructor closes it again; a second restore would have no matching popup.
  void close() {
    if (open_) windows_.restoreScreen();
    open_ = false;
  }

 private:
  WindowLibrary& windows_;
  bool open_ = false;
};

}  // namespace

ConfigProgram::ConfigProgram(WindowLibrary& windows, std::string directory)
    : windows_(windows), widgets_(windows, EditorStyle::config), directory_(std::move(directory)) {}

// Defaults go in first, so the record is complete on every path. A file that cannot be opened
// counts as a fresh start without a question; any other failure to read asks, and a yes keeps the
// defaults.
bool ConfigProgram::load() {
  state_ = ConfigRecord::defaults();
  ConfigReadResult read = readConfigFile(directory_);
  if (read.status == ConfigReadStatus::cannotOpen) return true;
  if (read.status == ConfigReadStatus::ok) {
    state_ = read.record;
    return true;
  }
  PopupWindow window(windows_, 11, 11, 70, 15, "[ ERROR IN CONFIGURATION FILE ]");
  windows_.writeAt(3, 3, "Error In Configuration File. Create A New One ? ");
  const bool fresh = widgets_.AskYesNo(true);
  window.close();
  windows_.hideCursor();
  return fresh;
}

void ConfigProgram::showTitle() {
  copyToScreen(configTitleScreen(), windows_.screen().videoBuffer, screenBytes);
  Console& console = windows_.console();
  console.window(1, 1, screenColumns, screenRows);
  constexpr std::string_view prompt = "[ Press Any Key ]";
  // The 17 characters take columns 30 to 46 of the bottom row; the same cells are blanked once a
  // key arrives.
  for (std::size_t k = 0; k < prompt.size(); ++k)
    console.putCell(30 + static_cast<int>(k), 25, static_cast<uint8_t>(prompt[k]), windows_.palette().normal());
  windows_.keyboard().readKeyWord();
  // Keys still waiting are dropped so that they do not act on the menu bar.
  windows_.keyboard().discardWaiting();
  for (std::size_t k = 0; k < prompt.size(); ++k) console.putCell(30 + static_cast<int>(k), 25, ' ', 0x00);
}

// The choice goes in as Save and comes back through the reference. Cancel gives 3, which the
// caller treats like 0.
int ConfigProgram::askQuit() {
  MenuItems items{"No Save", "Save", "Cancel"};
  int choice = quitSave;
  PopupWindow window(windows_, 36, 9, 63, 11, "[ QUIT CONFIGURATION ]");
  windows_.menuSelect(3, items, 3, false, false, choice);
  return choice;
}

void ConfigProgram::clearForFarewell() {
  Console& console = windows_.console();
  windows_.showCursor();
  // A menu or dialog may have left a smaller window in force, so the whole screen is selected
  // before clearing.
  console.window(1, 1, screenColumns, screenRows);
  console.setTextAttr(0x07);
  console.clrScr();
}

ConfigOutcome ConfigProgram::run() {
  // Loading may have to show an error dialog, so a default palette is needed before the stored
  // colours are known.
  windows_.setPalette(Palette{});
  widgets_.setInsertMode(true);
  Console& console = windows_.console();
  console.window(1, 1, screenColumns, screenRows);
  console.setTextAttr(0x07);
  console.clrScr();
  windows_.hideCursor();

  if (!load()) {
    clearForFarewell();
    return {ConfigEnding::declinedNewFile, 0};
  }
  windows_.ApplyPalette(state_);
  showTitle();

  SettingScreens screens{windows_, widgets_, state_};
  MenuItems bar{"Modem", "Files", "Details", "Hot Keys", "Util", "Protocols", "Colors", "Quit"};
  MenuWindow menu(windows_);
  for (;;) {
    // The setting screens leave their own window and colours behind, so the bar's are set again on
    // each pass.
    console.window(menuLeft, menuTop, menuRight, menuBottom);
    windows_.useNormalColors();
    windows_.hideCursor();
    int choice = menuChoice_;
    windows_.menuSelect(3, bar, 8, false, false, choice);
    // Leaving the bar without a choice gives 0, which becomes 8 and so leads to the quit dialog.
    // The value is kept, so the bar next starts from the item last used.
    menuChoice_ = choice == 0 ? quitItem : choice;
    switch (menuChoice_) {
      case 1: runModemMenu(screens); continue;
      case 2: runFilesScreen(screens); continue;
      case 3: runDetailsScreen(screens); continue;
      case 4: runHotKeysScreen(screens); continue;
      case 5: runUtilitiesScreen(screens); continue;
      case 6: runProtocolsScreen(screens); continue;
      case colorsItem:
        runColorsScreen(screens);
        // The bar is drawn again in the colours just chosen.
        menu.open();
        continue;
      default: break;
    }
    const int quit = askQuit();
    if (quit != quitNoSave && quit != quitSave) continue;
    menu.close();
    windows_.showCursor();
    if (quit == quitSave) {
      // A failed write returns before the farewell clearing and carries the error number for the
      // message.
      if (int error = writeConfigFile(state_, directory_); error != 0) return {ConfigEnding::saveFailed, error};
    }
    clearForFarewell();
    return {quit == quitSave ? ConfigEnding::saved : ConfigEnding::leftUnsaved, 0};
  }
}

std::string endingText(const ConfigOutcome& outcome) {
  switch (outcome.ending) {
    case ConfigEnding::declinedNewFile: return std::string(configFarewell) + "\n";
    case ConfigEnding::leftUnsaved:
    case ConfigEnding::saved: return std::string(configFarewell) + "\n\n";
    case ConfigEnding::saveFailed:
      // Only this ending reads the error number.
      return "DorvCfg could not save " + std::string(configFileName) + ": " + std::strerror(outcome.error) +
             ".\nThe settings were not saved; " + std::string(configFileName) + " keeps its previous contents.\n";
  }
  return {};
}

}  // namespace dorv
