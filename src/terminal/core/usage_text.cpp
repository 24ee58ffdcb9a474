/*
 * Holds the help text as one literal, joined from adjacent pieces, and recognises the arguments
 * that ask for it.
 */
#include "terminal/core/usage_text.h"

namespace dorv {

std::string dorvtermUsage() {
  // Every line carries its own line break and stays under 80 columns, the narrowest window the
  // text itself allows. The range 1 to 100 is typed in, so a change to the directory's size must
  // be repeated here.
  return "usage: dorvterm [ENTRY...]\n"
         "\n"
         "Runs the terminal in this window (80 x 24 or larger). Each ENTRY is the number\n"
         "(1 to 100) of a dialing directory entry: the entries named are dialled at once,\n"
         "in turn, until one connects. Without one the terminal waits for your keys:\n"
         "Alt-D opens the dialing directory, Alt-Z lists the keys, Alt-X leaves.\n"
         "\n"
         "Files read from the directory it starts in:\n"
         "  dorvterm.cfg     the configuration; dorvcfg makes and changes it (needed)\n"
         "  dorvterm.ports   what COM1-COM4, LPT1, LPT2 and the speaker are (optional;\n"
         "                   without it every port is the built-in Internet modem)\n"
         "  dorvterm.mac     the ten macros (optional)\n"
         "  Dorvkeym.in, Dorvkeym.out   the translation tables (optional)\n"
         "and those the configuration names: the phone file (NAME.FON, its long\n"
         "addresses in NAME.ADR), log-on scripts (.COD), screen databases (.zhi, .zhd),\n"
         "the log and capture files.\n"
         "\n"
         "  -h, --help       print this text and end\n";
}

// The whole argument must match, letter case included: "-H" or "--help=x" does not ask for the
// text.
bool asksForUsage(std::string_view argument) { return argument == "--help" || argument == "-h"; }

}  // namespace dorv
