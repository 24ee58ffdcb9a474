/*
 * Works out how to drive the user's terminal from TERM and COLORTERM, and words a warning when the
 * terminal or locale looks unfit. fromEnvironment() starts from built-in defaults, lets the
 * terminfo entry replace those it has a value for, then settles the key dialect and colour mode.
 * Strings from the entry pass through withoutPadding() on the way. hostTerminalWarning() stands
 * apart: it judges only the values handed to it.
 */
#include "platform/host/terminal_profile.h"

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/host/pc_colors.h"
#include "platform/pc/printable_text.h"

// term.h defines a macro for every capability name; nothing below uses those names.
#include <term.h>

namespace dorv {
namespace {

// A string capability of the loaded entry, or nothing when it has none.
bool stringCapability(const char* name, std::string& out) {
  // tigetstr gives null for a capability the entry lacks and -1 for a name that is no string
  // capability. out is written only on success, so a caller's default survives a failure.
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return false;
  out = withoutPadding(value);
  return true;
}

}  // namespace

std::string withoutPadding(const char* capability) {
  std::string out;
  for (std::string_view rest(capability); !rest.empty();) {
    // A mark is dropped only when its '>' follows; a "$<" without one is copied like other text.
    // "\x1b[?25l$<5>" becomes "\x1b[?25l".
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

std::string hostTerminalWarning(const char* term, const char* lcAll, const char* lcCtype, const char* lang) {
  std::string warning;
  const std::string_view name = term ? term : "";
  if (name.empty() || name == "dumb") {
    warning += "dorvterm: warning: TERM is " + (name.empty() ? std::string("not set") : "\"dumb\"") +
               ", a terminal without cursor movement or colours; the screen will not show properly. Set TERM "
               "to your terminal's type (for example xterm-256color).\n";
  }
  // The locale that decides the character encoding: the first of these that is set.
  const char* setting = "LANG";
  const char* locale = nullptr;
  // An empty value counts as unset. With LC_ALL=C and LANG=en_US.UTF-8 the loop stops at LC_ALL,
  // so the warning names LC_ALL=C.
  for (auto [variable, value] : {std::pair{"LC_ALL", lcAll}, std::pair{"LC_CTYPE", lcCtype}, std::pair{"LANG", lang}}) {
    if (value && *value) {
      setting = variable;
      locale = value;
      break;
    }
  }
  std::string lowered = locale ? locale : "";
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lowered.find("utf-8") == std::string::npos && lowered.find("utf8") == std::string::npos) {
    warning += std::string("dorvterm: warning: ") +
               (locale ? std::string(setting) + "=" + printableText(locale, 40) + " is not a UTF-8 locale"
                       : std::string("no locale is set (LANG, LC_ALL)")) +
               "; the screen is written in UTF-8, so line drawing and accented letters may show wrongly. Use a "
               "UTF-8 locale (for example LANG=C.UTF-8).\n";
  }
  return warning;
}

TerminalProfile TerminalProfile::fromEnvironment(int fd) {
  TerminalProfile profile;
  profile.enterScreen = "\x1b[?1049h";
  profile.leaveScreen = "\x1b[?1049l";
  int colors = 8;

  const char* term = std::getenv("TERM");
  int status = 0;
  if (term && *term && setupterm(const_cast<char*>(term), fd, &status) == 0) {
    // The two strings are a pair: a terminal that could enter the alternate screen but not leave
    // it would strand the user there, so if either is missing both are cleared.
    if (!stringCapability("smcup", profile.enterScreen) ||
        !stringCapability("rmcup", profile.leaveScreen)) {
      profile.enterScreen.clear();
      profile.leaveScreen.clear();
    }
    std::string value;
    if (stringCapability("civis", value)) profile.display.hideCursor = value;
    if (stringCapability("cnorm", value)) profile.display.showCursor = value;
    int count = tigetnum(const_cast<char*>("colors"));
    // tigetnum is negative when the entry has no such number, which keeps the default of 8.
    if (count > 0) colors = count;
    // Frees the loaded entry; the strings kept above are copies, so they outlive it.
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
