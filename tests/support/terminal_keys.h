// The bytes an xterm-compatible terminal sends for keys, for end-to-end tests that type
// into a program under PtySession.
#pragma once

#include <string>
#include <string_view>

namespace dorv::test::terminalKeys {

inline constexpr std::string_view enter = "\r", esc = "\x1b", backspace = "\x7f", tab = "\t";
inline constexpr std::string_view up = "\x1b[A", down = "\x1b[B", right = "\x1b[C", left = "\x1b[D";
inline constexpr std::string_view home = "\x1b[H", end = "\x1b[F";
inline constexpr std::string_view pgUp = "\x1b[5~", pgDn = "\x1b[6~", ins = "\x1b[2~", del = "\x1b[3~";
inline constexpr std::string_view ctrlLeft = "\x1b[1;5D", ctrlRight = "\x1b[1;5C";
inline constexpr std::string_view ctrlHome = "\x1b[1;5H", ctrlEnd = "\x1b[1;5F";
inline constexpr std::string_view ctrlPgUp = "\x1b[5;5~", ctrlPgDn = "\x1b[6;5~";

// F1 .. F10, plain and with Shift, Ctrl or Alt (xterm's modifier forms).
inline std::string functionKey(int n, char modifier = '1') {
  static constexpr const char* tilde[] = {"15", "17", "18", "19", "20", "21"};
  if (n >= 1 && n <= 4) {
    const char final = static_cast<char>('P' + n - 1);
    if (modifier == '1') return std::string("\x1bO") + final;
    return std::string("\x1b[1;") + modifier + final;
  }
  std::string out = std::string("\x1b[") + tilde[n - 5];
  if (modifier != '1') out += std::string(";") + modifier;
  return out + "~";
}
inline std::string f(int n) { return functionKey(n); }
inline std::string shiftF(int n) { return functionKey(n, '2'); }
inline std::string altF(int n) { return functionKey(n, '3'); }
inline std::string ctrlF(int n) { return functionKey(n, '5'); }

// Alt with a letter or digit: Esc before it.
inline std::string alt(char c) { return std::string("\x1b") + c; }
// Ctrl with a letter.
inline std::string ctrl(char letter) { return std::string(1, static_cast<char>(letter & 0x1F)); }

}  // namespace dorv::test::terminalKeys
