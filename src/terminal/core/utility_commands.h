// The session utilities of the running terminal as the command table runs them: the
// back scroll viewer, screen images, chat mode, the macros and the translation tables,
// each owned by the terminal; here are the two pieces that join them to it.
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

// What chat mode shows goes to the capture file and the back scroll.
class ChatShownCopies final : public ChatCopies {
 public:
  explicit ChatShownCopies(ShownCopies& copies) : copies_(copies) {}
  void feedCopies(uint8_t shown) override { copies_.takeFromChat(shown); }

 private:
  ShownCopies& copies_;
};

// The driver's two translation tables and their flags, with the editor that changes
// them and saves their files in the start directory.
struct TranslationTables {
  TranslationTables(SerialDriver& driver, WindowLibrary& windows, InputWidgets& widgets, const std::string& startDirectory)
      : directory(startDirectory),
        incoming(driver),
        outgoing(driver),
        flags(driver),
        editor(windows, widgets, startDirectory) {}
  // Both tables from their files (the identity where a file does not serve).
  void load();

  std::string directory;
  DriverIncomingTable<SerialDriver> incoming;
  DriverOutgoingTable<SerialDriver> outgoing;
  DriverTranslationFlags<SerialDriver> flags;
  TranslationEditor editor;
};

}  // namespace dorv
