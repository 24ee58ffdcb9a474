#include "terminal/core/main_menu_commands.h"

#include "terminal/core/key_commands.h"

namespace dorv {

namespace {

// The menu draws the running terminal's status line and clock.
class MenuStatusLine final : public StatusLineDrawing {
 public:
  explicit MenuStatusLine(RunningStatusLine& line) : line_(line) {}
  void drawClock() override { line_.drawClock(); }
  void drawStatusLine() override { line_.draw(); }

 private:
  RunningStatusLine& line_;
};

}  // namespace

void KeyCommands::openMainMenu() {
  MenuStatusLine status(statusLine_);
  MainMenu menu(windows_, status);
  runMainMenu(menu, *this, state_.exitRequested);
}

}  // namespace dorv
