// The session utilities of the running terminal: the back scroll viewer, screen
// images, chat mode, the macros and the translation tables, built over the terminal's
// own parts. The key commands and the main menu call them.
#pragma once

#include <string>

#include "platform/pc/speaker.h"
#include "shared/config/config_record.h"
#include "shared/widgets/input_widgets.h"
#include "shared/window/window_library.h"
#include "terminal/ansi/screen_writer.h"
#include "terminal/core/receive_chain.h"
#include "terminal/common/byte_sink.h"
#include "terminal/common/modem_string.h"
#include "terminal/serial/serial_driver.h"
#include "terminal/session/back_scroll.h"
#include "terminal/session/back_scroll_view.h"
#include "terminal/session/chat_mode.h"
#include "terminal/common/log_writer.h"
#include "terminal/session/macro_block.h"
#include "terminal/session/macro_editor.h"
#include "terminal/session/macro_sender.h"
#include "terminal/session/screen_image.h"
#include "terminal/translate/translation_editor.h"
#include "terminal/translate/translation_table.h"

namespace dorv {

struct UtilityCommandParts {
  ConfigRecord& config;
  WindowLibrary& windows;
  InputWidgets& widgets;
  ScreenWriter& writer;
  SerialDriver& driver;
  ByteSink& line;
  ModemStringSender& modemSender;
  LogWriter& log;
  Speaker& speaker;
  const BackScroll& backScroll;
  ShownCopies& shownCopies;  // chat mode feeds its copies for the screen
  MacroBlock& macros;
  ReceivedBytes& received;   // what chat mode reads the line through
  ScreenFileTagging& tagging;
  std::string directory;     // where dorvterm.mac and the table files are saved
};

class UtilityCommands {
 public:
  explicit UtilityCommands(UtilityCommandParts parts);
  UtilityCommands(const UtilityCommands&) = delete;
  UtilityCommands& operator=(const UtilityCommands&) = delete;

  void backScrollView() { viewer_.backScrollView(); }
  void writeScreenImage(int rowsLeftOut) { image_.writeScreenImage(rowsLeftOut); }
  void chatMode() { chat_.chatMode(); }
  void editMacros() { macroEditor_.editMacros(); }
  void sendMacro(int macroNumber) { macroSender_.sendMacroNumber(macroNumber); }

  // Both tables from their files (the identity where a file does not serve).
  void loadTranslationTables();
  void translationUsageMenu() { tableEditor_.translationUsageMenu(tableFlags_); }
  void editIncomingTable();
  void editOutgoingTable();

 private:
  // What chat mode shows goes to the capture file and the back scroll.
  class ChatShownCopies final : public ChatCopies {
   public:
    explicit ChatShownCopies(ShownCopies& copies) : copies_(copies) {}
    void feedCopies(uint8_t shown) override { copies_.takeFromChat(shown); }

   private:
    ShownCopies& copies_;
  };

  std::string directory_;
  ScreenImage image_;
  BackScrollViewer viewer_;
  ChatShownCopies chatCopies_;
  ChatMode chat_;
  MacroSender macroSender_;
  MacroEditor macroEditor_;
  DriverIncomingTable<SerialDriver> incoming_;
  DriverOutgoingTable<SerialDriver> outgoing_;
  DriverTranslationFlags<SerialDriver> tableFlags_;
  TranslationEditor tableEditor_;
};

}  // namespace dorv
