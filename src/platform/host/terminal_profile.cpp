#include "platform/host/terminal_profile.h"

#include <cstdlib>
#include <string_view>

#include "platform/host/pc_colors.h"

// term.h defines a macro for every capability name; nothing below uses those names.
#include <term.h>

namespace dorv {
namespace {

// A string capability of the loaded entry, or nothing when it has none.
bool stringCapability(const char* name, std::string& out) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return false;
  out = withoutPadding(value);
  return true;
}

}  // namespace

std::string withoutPadding(const char* capability) {
  std::string out;
  for (std::string_view rest(capability); !rest.empty();) {
    if (rest.starts_with("$<")) {
      auto close = rest.find('>');
      if (close != std::string_view::npos) {
        rest.remove_prefix(close + 1);
        continue;
      }
    }
    out.push_back(rest.front());
    rest.remove_prefix(1);
  }
  return out;
}

TerminalProfile TerminalProfile::fromEnvironment(int fd) {
  TerminalProfile profile;
  profile.enterScreen = "\x1b[?1049h";
  profile.leaveScreen = "\x1b[?1049l";
  int colors = 8;

  const char* term = std::getenv("TERM");
  int status = 0;
  if (term && *term && setupterm(const_cast<char*>(term), fd, &status) == 0) {
    if (!stringCapability("smcup", profile.enterScreen) ||
        !stringCapability("rmcup", profile.leaveScreen)) {
      profile.enterScreen.clear();
      profile.leaveScreen.clear();
    }
    std::string value;
    if (stringCapability("civis", value)) profile.display.hideCursor = value;
    if (stringCapability("cnorm", value)) profile.display.showCursor = value;
    int count = tigetnum(const_cast<char*>("colors"));
    if (count > 0) colors = count;
    del_curterm(cur_term);
  } else if (term && std::string_view(term).find("256color") != std::string_view::npos) {
    colors = 256;
  }

  std::string_view name = term ? term : "";
  profile.selectUtf8 = name.starts_with("linux");
  profile.keys = keyDialectFor(term);
  profile.display.colorMode = chooseColorMode(std::getenv("COLORTERM"), colors);
  return profile;
}

}  // namespace dorv
