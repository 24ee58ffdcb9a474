/*
 * Builds the table that turns extended keys into the bytes a board expects. The dispatch makes its
 * copy once, when it is constructed, and searches it by key word while a call is online, sending
 * the bytes of the first row that matches.
 */
#include "terminal/core/keyboard_dispatch.h"

namespace dorv {

// A key without a row sends nothing. Each row must have a key word of its own, because the search
// stops at the first match and a second row for the same key would not be reached.
KeySequences buildKeySequences() {
  // Being a std::string, it can be joined to a literal with +; two literals could not be.
  const std::string esc = "\x1B";
  // The rows must number keySequenceCount: one too many does not compile, while a missing one
  // leaves an entry with key 0 and no bytes.
  return {{
      {extendedKey(scan::home), esc + "[H"},            // Home
      {extendedKey(scan::end), esc + "[K"},            // End
      {extendedKey(scan::up), esc + "[A"},            // Up
      {extendedKey(scan::left), esc + "[D"},            // Left
      {extendedKey(scan::right), esc + "[C"},            // Right
      {extendedKey(scan::down), esc + "[B"},            // Down
      {extendedKey(scan::ctrlPgDn), esc + "[H" + esc + "[2J"},  // Ctrl-PgDn
      {extendedKey(scan::ctrlHome), esc + "[L"},            // Ctrl-Home
      {extendedKey(scan::ctrlPgUp), esc + "[M"},            // Ctrl-PgUp
      {extendedKey(scan::del), "\x7F"},                // Del
      {extendedKey(scan::f1), esc + "OP"},            // F1
      {extendedKey(scan::f2), esc + "OQ"},            // F2
      {extendedKey(scan::f3), esc + "Ow"},            // F3
      {extendedKey(scan::f4), esc + "Ox"},            // F4
      {extendedKey(scan::f5), esc + "Ot"},            // F5
      {extendedKey(scan::f6), esc + "Ou"},            // F6
      {extendedKey(scan::f7), esc + "Oq"},            // F7
      {extendedKey(scan::f8), esc + "Or"},            // F8
      {extendedKey(scan::f9), esc + "Op"},            // F9
      {extendedKey(scan::f10), esc + "Op"},            // F10
      {extendedKey(scan::shiftF1), esc + "OR"},            // Shift-F1
      {extendedKey(scan::shiftF2), esc + "OS"},            // Shift-F2
      {extendedKey(scan::shiftF3), esc + "Oy"},            // Shift-F3
      {extendedKey(scan::shiftF4), esc + "Om"},            // Shift-F4
      {extendedKey(scan::shiftF5), esc + "Ov"},            // Shift-F5
      {extendedKey(scan::shiftF6), esc + "Ol"},            // Shift-F6
      {extendedKey(scan::shiftF7), esc + "Os"},            // Shift-F7
      {extendedKey(scan::shiftF8), esc + "OM"},            // Shift-F8
      {extendedKey(scan::shiftF9), esc + "On"},            // Shift-F9
      {extendedKey(scan::shiftF10), esc + "OM"},            // Shift-F10
      {extendedKey(scan::ins), "\x16"},                // Ins (Ctrl-V)
  }};
}

}  // namespace dorv
