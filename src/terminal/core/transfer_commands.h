// The terminal's file transfers as one part: the protocol programs with the line they
// are lent, the ASCII upload that runs in the loop's idle passes, and the file tags.
// It answers a completed automatic-download start string, gives the back scroll its
// "T" and the script runner its transfer instructions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/pc/program_runner.h"
#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/core/receive_chain.h"
#include "terminal/core/running_status_line.h"
#include "terminal/common/byte_sink.h"
#include "terminal/common/modem_string.h"
#include "terminal/common/status_line_redraw.h"
#include "terminal/serial/line_bridge.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/session/back_scroll_view.h"
#include "terminal/session/log_file.h"
#include "terminal/transfer/ascii_upload.h"
#include "terminal/transfer/carrier_sense.h"
#include "terminal/transfer/file_tags.h"
#include "terminal/transfer/transfer_programs.h"

namespace dorv {

// Takes up to max of the bytes the loop has taken from the driver but not yet passed
// down the receive chain, oldest first; returns how many.
using TakeReceivedWaiting = std::function<std::size_t(uint8_t* out, std::size_t max)>;

// The serial driver's line lent to a program: what the terminal had already taken from
// the line and not shown goes to the program before anything newer, and what the
// program left unread is dropped with the bridge.
class DriverTransferLine final : public TransferLine {
 public:
  DriverTransferLine(SerialDriver& driver, TakeReceivedWaiting takeWaiting)
      : driver_(driver), takeWaiting_(std::move(takeWaiting)) {}
  int lend() override;
  void takeBack() override { bridge_.reset(); }
  std::optional<uint64_t> received() const override;
  bool carrier() override { return driver_.carrierPresent(); }
  void send(std::string_view bytes) override;

 private:
  SerialDriver& driver_;
  TakeReceivedWaiting takeWaiting_;
  std::optional<LineBridge> bridge_;
};

class TransferCommands final : public AutomaticDownload, public ScreenFileTagging, public StatusLineRedraw {
 public:
  // runner null: no program can be started, each start shows the error box.
  // startDirectory: where a program named without a "/" is looked for first.
  TransferCommands(WindowLibrary& windows, InputWidgets& widgets, ConfigRecord& config, LogFile& log,
                   Speaker& speaker, SerialDriver& driver, ByteSink& line, ModemStringSender& modemSender,
                   RunningStatusLine& statusLine, ProgramRunner* runner, TakeReceivedWaiting takeWaiting,
                   std::string startDirectory);
  TransferCommands(const TransferCommands&) = delete;
  TransferCommands& operator=(const TransferCommands&) = delete;

  // PgUp and PgDn.
  void transferMenu(TransferDirection direction);
  // Alt-F and Alt-V.
  void fileTagMenu();
  void sendNextTaggedFile();

  // The idle pass while an upload runs: one byte, then one waiting key.
  bool asciiUploadActive() const { return ascii_.active(); }
  void asciiUploadStep();

  void startDownload(int protocol) override;
  void tagFilesOnScreen() override;
  void drawStatusLine() override { statusLine_.draw(); }

  TransferPrograms& programs() { return programs_; }
  AsciiUpload& asciiUpload() { return ascii_; }
  FileTags& fileTags() { return tags_; }

 private:
  void redrawAfterProgram();

  RunningStatusLine& statusLine_;
  DriverCarrierSense<SerialDriver> carrier_;
  DriverTransferLine transferLine_;
  AsciiUpload ascii_;
  FileTags tags_;
  TransferPrograms programs_;
};

}  // namespace dorv
