// The two commands that change the configuration while the terminal runs. Modem
// Parameters (Alt-P) edits the line settings of the live record and puts them on the
// port at once, never writing the file. Edit Configuration (Alt-G) runs the
// configuration program through the terminal's ProgramRunner and then reads
// dorvterm.cfg again: the new record is taken whole once the port accepts its line
// settings, except that the capture and log switches stay as they were. Its
// translation and colour switches act at once, as the Alt-Q and Alt-T toggles do.
#pragma once

#include <string>

#include "platform/pc/program_runner.h"
#include "shared/config/config_record.h"
#include "shared/window/window_library.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/core/receive_chain.h"
#include "terminal/core/running_status_line.h"
#include "terminal/core/terminal_state.h"
#include "terminal/dialogs/modem_parameters.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/common/log_writer.h"

namespace dorv {

inline constexpr std::string_view configurationProgramName = "dorvcfg";

class ConfigurationCommands {
 public:
  // directory: where dorvterm.cfg is, and where the configuration program runs;
  // program: that program, a path or a name searched on PATH.
  ConfigurationCommands(WindowLibrary& windows, ConfigRecord& config, LogWriter& log, ProgramRunner& runner,
                        SerialDriver& driver, ScreenWriter& writer, DefaultLineSettings& defaultLineSettings,
                        StringWatchers& watchers, RunningStatusLine& statusLine, std::string directory,
                        std::string program);
  ConfigurationCommands(const ConfigurationCommands&) = delete;
  ConfigurationCommands& operator=(const ConfigurationCommands&) = delete;

  void modemParameters();
  void editConfiguration();

 private:
  // The serial driver as the port the dialogs reprogram.
  class DriverPort final : public LinePort {
   public:
    explicit DriverPort(SerialDriver& driver) : driver_(driver) {}
    bool openPort(int port, int speed, uint8_t lineControl) override {
      return driver_.openPort(port, static_cast<uint16_t>(speed), lineControl);
    }

   private:
    SerialDriver& driver_;
  };

  // Takes the record of dorvterm.cfg when the port accepts its line settings; true
  // when it was taken.
  bool readConfigurationAgain();
  void showStartFailure(std::string_view text);

  WindowLibrary& windows_;
  ConfigRecord& config_;
  LogWriter& log_;
  ProgramRunner& runner_;
  SerialDriver& driver_;
  ScreenWriter& writer_;
  DefaultLineSettings& defaultLineSettings_;
  StringWatchers& watchers_;
  RunningStatusLine& statusLine_;
  std::string directory_;
  std::string program_;
  DriverPort port_;
};

}  // namespace dorv
