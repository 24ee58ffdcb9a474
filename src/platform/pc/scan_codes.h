// The PC keyboard's scan codes of the keys the terminal and its windows treat by name:
// the second byte an extended key gives (the high byte of its key word).
#pragma once

#include <cstdint>

namespace dorv::scan {

// Alt and a letter.
inline constexpr uint8_t altQ = 0x10, altW = 0x11, altE = 0x12, altR = 0x13, altT = 0x14, altY = 0x15,
                         altU = 0x16, altI = 0x17, altO = 0x18, altP = 0x19;
inline constexpr uint8_t altA = 0x1E, altS = 0x1F, altD = 0x20, altF = 0x21, altG = 0x22, altH = 0x23,
                         altJ = 0x24, altK = 0x25, altL = 0x26;
inline constexpr uint8_t altZ = 0x2C, altX = 0x2D, altC = 0x2E, altV = 0x2F, altB = 0x30, altN = 0x31,
                         altM = 0x32;
// Alt and a digit: Alt-1 ... Alt-9 run on, Alt-0 follows them.
inline constexpr uint8_t alt1 = 0x78, alt9 = 0x80, alt0 = 0x81, altEquals = 0x83;

inline constexpr uint8_t shiftTab = 0x0F;
inline constexpr uint8_t f1 = 0x3B, f2 = 0x3C, f3 = 0x3D, f4 = 0x3E, f5 = 0x3F, f6 = 0x40, f7 = 0x41,
                         f8 = 0x42, f9 = 0x43, f10 = 0x44;
inline constexpr uint8_t shiftF1 = 0x54, shiftF2 = 0x55, shiftF3 = 0x56, shiftF4 = 0x57, shiftF5 = 0x58,
                         shiftF6 = 0x59, shiftF7 = 0x5A, shiftF8 = 0x5B, shiftF9 = 0x5C, shiftF10 = 0x5D;
inline constexpr uint8_t home = 0x47, up = 0x48, pgUp = 0x49, left = 0x4B, right = 0x4D, end = 0x4F,
                         down = 0x50, pgDn = 0x51, ins = 0x52, del = 0x53;
inline constexpr uint8_t ctrlEnd = 0x75, ctrlPgDn = 0x76, ctrlHome = 0x77, ctrlPgUp = 0x84;

// What the keyboard dispatch reports when nothing more is to be done for the key.
inline constexpr uint8_t none = 255;

}  // namespace dorv::scan
