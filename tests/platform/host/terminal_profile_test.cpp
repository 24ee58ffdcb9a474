/*
 * Checks what is derived from the terminal's environment: the profile with its control strings,
 * the colour mode, the key dialect and the warning for unsuitable settings. Tests of
 * fromEnvironment set TERM and COLORTERM through ScopedEnv first. hostTerminalWarning and
 * chooseColorMode get their values as arguments, so those tests leave the environment alone.
 */
#include "platform/host/terminal_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/host/pc_colors.h"

namespace dorv {
namespace {

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnv {
 public:
  // A null value unsets the variable. The name is kept as a pointer and used again in the
  // destructor, so it must outlive the object, as a literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied, because the pointer from getenv may no longer hold after setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was not set, which differs from being set to an empty string.
  std::optional<std::string> old_;
};

TEST(TerminalProfile, XtermFromTerminfo) {
  ScopedEnv term("TERM", "xterm-256color");
  ScopedEnv colorTerm("COLORTERM", nullptr);
  TerminalProfile p = TerminalProfile::fromEnvironment(-1);
  // Just the first 8 characters are compared, as a terminfo entry may add more after them.
  EXPECT_EQ(p.enterScreen.substr(0, 8), "\x1b[?1049h");
  EXPECT_EQ(p.leaveScreen.substr(0, 8), "\x1b[?1049l");
  EXPECT_NE(p.display.hideCursor.find("\x1b[?25l"), std::string::npos);
  EXPECT_NE(p.display.showCursor.find("\x1b[?25h"), std::string::npos);
  // The terminal's 256 colours still give the 16-colour mode; true colour takes a COLORTERM that
  // names it.
  EXPECT_EQ(p.display.colorMode, ColorMode::ansi16);
  EXPECT_EQ(p.keys, KeyDialect::xterm);
  EXPECT_FALSE(p.selectUtf8);
}

TEST(TerminalProfile, LinuxConsoleHasNoAlternateScreenAndEightColours) {
  ScopedEnv term("TERM", "linux");
  ScopedEnv colorTerm("COLORTERM", nullptr);
  TerminalProfile p = TerminalProfile::fromEnvironment(-1);
  EXPECT_EQ(p.enterScreen, "");
  EXPECT_EQ(p.display.colorMode, ColorMode::ansi8);
  EXPECT_EQ(p.keys, KeyDialect::console);
  EXPECT_TRUE(p.selectUtf8);
}

TEST(TerminalProfile, TrueColourWhenColortermSaysSo) {
  ScopedEnv term("TERM", "xterm-256color");
  for (const char* value : {"truecolor", "24bit"}) {
    ScopedEnv colorTerm("COLORTERM", value);
    EXPECT_EQ(TerminalProfile::fromEnvironment(-1).display.colorMode, ColorMode::trueColor) << value;
  }
  // The loop's ScopedEnv objects are gone by now and have put the old value back, so this one
  // starts afresh.
  ScopedEnv colorTerm("COLORTERM", "yes");
  EXPECT_EQ(TerminalProfile::fromEnvironment(-1).display.colorMode, ColorMode::ansi16);
}

TEST(TerminalProfile, UnknownTerminalGetsXtermStrings) {
  ScopedEnv term("TERM", "no-such-terminal-anywhere");
  TerminalProfile p = TerminalProfile::fromEnvironment(-1);
  // Compared whole, unlike the strings from terminfo above.
  EXPECT_EQ(p.enterScreen, "\x1b[?1049h");
  EXPECT_EQ(p.display.hideCursor, "\x1b[?25l");
}

TEST(TerminalProfile, PaddingIsDropped) {
  // "$<5>" is terminfo's notation for a delay, and '*' and '/' are flags within it. It has to go,
  // or it would be printed as text; a '$' without "<" stays.
  EXPECT_EQ(withoutPadding("\x1b[H$<5>\x1b[2J$<2*/>"), "\x1b[H\x1b[2J");
  EXPECT_EQ(withoutPadding("a$b"), "a$b");
}

TEST(HostTerminalWarning, DumbTerminalsAndLocalesThatAreNotUtf8AreTold) {
  struct Case {
    const char* term;
    // Of the three locale settings the first that is neither null nor empty decides, in the order
    // LC_ALL, LC_CTYPE, LANG. With "", "de_DE.UTF-8" and "C" that is LC_CTYPE, so there is no
    // warning.
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    std::vector<std::string> told;  // what the warning holds; nothing when all is well
  };
  const Case cases[] = {
      {"xterm-256color", nullptr, nullptr, "C.UTF-8", {}},
      {"xterm", nullptr, nullptr, "en_US.utf8", {}},
      {"xterm", "", "de_DE.UTF-8", "C", {}},  // an empty setting counts as unset
      {"dumb", nullptr, nullptr, "C.UTF-8", {"TERM is \"dumb\""}},
      {nullptr, nullptr, nullptr, "C.UTF-8", {"TERM is not set"}},
      {"xterm", nullptr, nullptr, "C", {"LANG=C is not a UTF-8 locale"}},
      {"xterm", "POSIX", nullptr, "C.UTF-8", {"LC_ALL=POSIX is not a UTF-8 locale"}},
      {"xterm", nullptr, "en_US.ISO-8859-1", "C.UTF-8", {"LC_CTYPE=en_US.ISO-8859-1 is not"}},
      {"xterm", nullptr, nullptr, nullptr, {"no locale is set"}},
      {"dumb", nullptr, nullptr, "C", {"TERM is \"dumb\"", "LANG=C is not"}},
      {"xterm", nullptr, nullptr, "C\x1b]2;x\a", {"LANG=C\\x1b]2;x\\x07 is not"}},  // shown escaped
  };
  for (const Case& c : cases) {
    const std::string warning = hostTerminalWarning(c.term, c.lcAll, c.lcCtype, c.lang);
    EXPECT_EQ(warning.empty(), c.told.empty()) << warning;
    for (const std::string& part : c.told) EXPECT_NE(warning.find(part), std::string::npos) << warning;
    // A raw Esc from a setting would act on the terminal that shows the warning, so it must appear
    // as the text \x1b.
    EXPECT_EQ(warning.find('\x1b'), std::string::npos);
  }
}

TEST(PcColors, ColourModeChoice) {
  EXPECT_EQ(chooseColorMode(nullptr, 256), ColorMode::ansi16);
  EXPECT_EQ(chooseColorMode(nullptr, 16), ColorMode::ansi16);
  EXPECT_EQ(chooseColorMode(nullptr, 8), ColorMode::ansi8);
  // COLORTERM outweighs the number of colours, even when that is 8.
  EXPECT_EQ(chooseColorMode("truecolor", 8), ColorMode::trueColor);
}

}  // namespace
}  // namespace dorv
