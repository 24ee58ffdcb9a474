// The dialing directory screen: the entries of the phone file ten at a time in one of
// three column views, with editing, deleting, tagging, a fast search by name, printing,
// and loading or creating another phone file. Its dial commands hand the chosen entries
// to the dialing engine.
#pragma once

#include <span>
#include <string>

#include "platform/pc/ports_file.h"
#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/dialing/dial_table.h"
#include "terminal/dialing/dialing_engine.h"
#include "terminal/dialogs/file_chooser.h"

namespace dorv {

// The fields of one list row in a column view (1..3), from column 10: 57 characters.
std::string directoryRowFields(const DialEntry& entry, int view);
// The heading of a column view, 65 characters.
std::string_view directoryHeading(int view);
// The printed directory, every line ended by LF.
std::string directoryListing(const DialTable& table);

class DialingDirectory {
 public:
  // config is the in-memory record (its defaultPhoneFile changes with Load and
  // Create); ports names the printer LPT1.
  DialingDirectory(WindowLibrary& windows, InputWidgets& widgets, FileChooser& chooser, DialingEngine& engine,
                   ConfigRecord& config, const DefaultLineSettings& lineDefaults, DirectoryState& state,
                   const PortsConfig& ports);

  // The phone file in use: defaultPhoneFile in phoneDirPath. With command-line
  // arguments, the first thing the screen does is tag and dial the entries they name,
  // as if they had been typed in the entry-number prompt.
  DialRunResult openDialingDirectory(std::span<const std::string> commandLine = {});
  // Runs the screen on the phone file at path until the user leaves it or a dial ends;
  // after a connection the result holds the entry's database, password and script.
  DialRunResult runDialingDirectory(std::string path, std::span<const std::string> commandLine = {});

 private:
  enum class Leave { esc, dial, load, create };
  enum class Opened { ready, failed };

  Opened openPhoneFile(const std::string& path);
  Leave runList(const std::string& path, std::span<const std::string>& commandLine);
  void drawScreen();
  void drawRow(int row);
  void drawRows();
  void put(int x, int y, std::string_view text, uint8_t attr);
  void moveDown();
  void edit(const std::string& path);
  void remove();
  bool fastSearch(uint8_t letter);
  void print();
  void printTo(bool printer);
  std::string chooseToLoad();
  std::string askNameToCreate();

  WindowLibrary& windows_;
  InputWidgets& widgets_;
  FileChooser& chooser_;
  DialingEngine& engine_;
  ConfigRecord& config_;
  const DefaultLineSettings& lineDefaults_;
  DirectoryState& state_;
  const PortsConfig& ports_;
};

}  // namespace dorv
