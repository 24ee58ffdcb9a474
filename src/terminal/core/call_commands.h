// The commands that place calls: the dialing directory (Alt-D, the main menu, and once
// at start when the program was given entry numbers) and manual dialing (Alt-L). Each
// polls the carrier first and brings the main loop's next poll 15 turns near when it
// ends. A connection made from the directory chooses the entry's screen database,
// keeps its password for Alt-W and starts its log-on script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/ports_file.h"
#include "platform/pc/speaker.h"
#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/core/running_status_line.h"
#include "terminal/core/terminal_parts.h"
#include "terminal/dialing/dial_table.h"
#include "terminal/dialing/dialing_directory.h"
#include "terminal/dialing/dialing_engine.h"
#include "terminal/dialing/modem_line.h"
#include "terminal/common/modem_string.h"
#include "terminal/dialogs/file_chooser.h"
#include "terminal/screendb/fast_menus.h"
#include "terminal/script/script_runner.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/common/call_state.h"
#include "terminal/common/carrier_poll_requests.h"
#include "terminal/common/default_line_settings.h"
#include "terminal/session/log_file.h"

namespace dorv {

// Turns from the end of a dial to the carrier poll.
inline constexpr int carrierPollTurnsAfterDial = 15;

class CallCommands final : public CommandLineDial {
 public:
  // Built over the terminal's own parts.
  CallCommands(WindowLibrary& windows, InputWidgets& widgets, FileChooser& chooser, SerialDriver& driver,
               ModemStringSender& modemSender, ConfigRecord& config, const DefaultLineSettings& lineDefaults,
               CallState& call, CarrierPollRequests& carrierPoll, LogFile& log, Speaker& speaker,
               RunningStatusLine& statusLine, FastMenus& fastMenus, ScriptRunner& script, const PortsConfig& ports,
               ScreenWriter& writer);
  CallCommands(const CallCommands&) = delete;
  CallCommands& operator=(const CallCommands&) = delete;

  // Alt-D and the main menu's "Dialing directory".
  void openDialingDirectory();
  // Alt-L and the main menu's "Manual dialing".
  void manualDial();
  // The first loop turn of a program started with arguments: the directory tags and
  // dials the entries they name without reading a key.
  void dialFromCommandLine(const std::vector<std::string>& arguments) override;

  const DirectoryState& directory() const { return directory_; }

 private:
  void pollCarrier();
  void runDirectory(const std::vector<std::string>& arguments);
  void takeConnection(const DialRunResult& result);

  SerialDriver& driver_;
  ConfigRecord& config_;
  CallState& call_;
  CarrierPollRequests& carrierPoll_;
  LogFile& log_;
  RunningStatusLine& statusLine_;
  FastMenus& fastMenus_;
  ScriptRunner& script_;
  const PortsConfig& ports_;
  ScreenWriter& writer_;
  DriverModemLine<SerialDriver> modemLine_;
  DirectoryState directory_;
  DialingEngine engine_;
  DialingDirectory screen_;
};

}  // namespace dorv
