// The PC keyboard's scan codes of its extended keys: the second byte such a key gives
// (the high byte of its key word). The host key decoder, the keyboard dispatch, the
// terminal and the tests name keys by these.
#pragma once

#include <cstdint>

namespace dorv::scan {

// Alt and a letter: the letter key's own scan code.
inline constexpr uint8_t altQ = 0x10;
inline constexpr uint8_t altW = 0x11;
inline constexpr uint8_t altE = 0x12;
inline constexpr uint8_t altR = 0x13;
inline constexpr uint8_t altT = 0x14;
inline constexpr uint8_t altY = 0x15;
inline constexpr uint8_t altU = 0x16;
inline constexpr uint8_t altI = 0x17;
inline constexpr uint8_t altO = 0x18;
inline constexpr uint8_t altP = 0x19;
inline constexpr uint8_t altA = 0x1E;
inline constexpr uint8_t altS = 0x1F;
inline constexpr uint8_t altD = 0x20;
inline constexpr uint8_t altF = 0x21;
inline constexpr uint8_t altG = 0x22;
inline constexpr uint8_t altH = 0x23;
inline constexpr uint8_t altJ = 0x24;
inline constexpr uint8_t altK = 0x25;
inline constexpr uint8_t altL = 0x26;
inline constexpr uint8_t altZ = 0x2C;
inline constexpr uint8_t altX = 0x2D;
inline constexpr uint8_t altC = 0x2E;
inline constexpr uint8_t altV = 0x2F;
inline constexpr uint8_t altB = 0x30;
inline constexpr uint8_t altN = 0x31;
inline constexpr uint8_t altM = 0x32;

// Alt and a digit (Alt-1 ... Alt-9 run on, Alt-0 follows them), Alt-- and Alt-=.
inline constexpr uint8_t alt1 = 0x78;
inline constexpr uint8_t alt2 = 0x79;
inline constexpr uint8_t alt3 = 0x7A;
inline constexpr uint8_t alt4 = 0x7B;
inline constexpr uint8_t alt5 = 0x7C;
inline constexpr uint8_t alt6 = 0x7D;
inline constexpr uint8_t alt7 = 0x7E;
inline constexpr uint8_t alt8 = 0x7F;
inline constexpr uint8_t alt9 = 0x80;
inline constexpr uint8_t alt0 = 0x81;
inline constexpr uint8_t altMinus = 0x82;
inline constexpr uint8_t altEquals = 0x83;

// The function keys, alone and with Shift, Ctrl and Alt.
inline constexpr uint8_t f1 = 0x3B;
inline constexpr uint8_t f2 = 0x3C;
inline constexpr uint8_t f3 = 0x3D;
inline constexpr uint8_t f4 = 0x3E;
inline constexpr uint8_t f5 = 0x3F;
inline constexpr uint8_t f6 = 0x40;
inline constexpr uint8_t f7 = 0x41;
inline constexpr uint8_t f8 = 0x42;
inline constexpr uint8_t f9 = 0x43;
inline constexpr uint8_t f10 = 0x44;
inline constexpr uint8_t shiftF1 = 0x54;
inline constexpr uint8_t shiftF2 = 0x55;
inline constexpr uint8_t shiftF3 = 0x56;
inline constexpr uint8_t shiftF4 = 0x57;
inline constexpr uint8_t shiftF5 = 0x58;
inline constexpr uint8_t shiftF6 = 0x59;
inline constexpr uint8_t shiftF7 = 0x5A;
inline constexpr uint8_t shiftF8 = 0x5B;
inline constexpr uint8_t shiftF9 = 0x5C;
inline constexpr uint8_t shiftF10 = 0x5D;
inline constexpr uint8_t ctrlF1 = 0x5E;
inline constexpr uint8_t ctrlF2 = 0x5F;
inline constexpr uint8_t ctrlF3 = 0x60;
inline constexpr uint8_t ctrlF4 = 0x61;
inline constexpr uint8_t ctrlF5 = 0x62;
inline constexpr uint8_t ctrlF6 = 0x63;
inline constexpr uint8_t ctrlF7 = 0x64;
inline constexpr uint8_t ctrlF8 = 0x65;
inline constexpr uint8_t ctrlF9 = 0x66;
inline constexpr uint8_t ctrlF10 = 0x67;
inline constexpr uint8_t altF1 = 0x68;
inline constexpr uint8_t altF2 = 0x69;
inline constexpr uint8_t altF3 = 0x6A;
inline constexpr uint8_t altF4 = 0x6B;
inline constexpr uint8_t altF5 = 0x6C;
inline constexpr uint8_t altF6 = 0x6D;
inline constexpr uint8_t altF7 = 0x6E;
inline constexpr uint8_t altF8 = 0x6F;
inline constexpr uint8_t altF9 = 0x70;
inline constexpr uint8_t altF10 = 0x71;
inline constexpr uint8_t f11 = 0x85;
inline constexpr uint8_t f12 = 0x86;

// The cursor and editing keys.
inline constexpr uint8_t shiftTab = 0x0F;
inline constexpr uint8_t home = 0x47;
inline constexpr uint8_t up = 0x48;
inline constexpr uint8_t pgUp = 0x49;
inline constexpr uint8_t left = 0x4B;
inline constexpr uint8_t right = 0x4D;
inline constexpr uint8_t end = 0x4F;
inline constexpr uint8_t down = 0x50;
inline constexpr uint8_t pgDn = 0x51;
inline constexpr uint8_t ins = 0x52;
inline constexpr uint8_t del = 0x53;
inline constexpr uint8_t ctrlLeft = 0x73;
inline constexpr uint8_t ctrlRight = 0x74;
inline constexpr uint8_t ctrlEnd = 0x75;
inline constexpr uint8_t ctrlPgDn = 0x76;
inline constexpr uint8_t ctrlHome = 0x77;
inline constexpr uint8_t ctrlPgUp = 0x84;

// What the keyboard dispatch reports when nothing more is to be done for the key.
inline constexpr uint8_t none = 255;

}  // namespace dorv::scan
