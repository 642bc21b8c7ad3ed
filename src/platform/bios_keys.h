// PC BIOS key codes (scan code * 256 + character code) by name, and the codes
// of plain typed characters on the US keyboard. One table for the terminal
// backend's decoder, the scripted console and every caller that names a key.
#pragma once

#include <cstdint>

namespace platform::keys {

inline constexpr std::uint16_t Esc = 0x011B;
inline constexpr std::uint16_t Enter = 0x1C0D;
inline constexpr std::uint16_t CtrlEnter = 0x1C0A;
inline constexpr std::uint16_t Tab = 0x0F09;
inline constexpr std::uint16_t ShiftTab = 0x0F00;
inline constexpr std::uint16_t Backspace = 0x0E08;
inline constexpr std::uint16_t CtrlBackspace = 0x0E7F;
inline constexpr std::uint16_t Space = 0x3920;
inline constexpr std::uint16_t Slash = 0x352F;

inline constexpr std::uint16_t Up = 0x4800;
inline constexpr std::uint16_t Down = 0x5000;
inline constexpr std::uint16_t Left = 0x4B00;
inline constexpr std::uint16_t Right = 0x4D00;
inline constexpr std::uint16_t Home = 0x4700;
inline constexpr std::uint16_t End = 0x4F00;
inline constexpr std::uint16_t PgUp = 0x4900;
inline constexpr std::uint16_t PgDn = 0x5100;
inline constexpr std::uint16_t Ins = 0x5200;
inline constexpr std::uint16_t Del = 0x5300;

inline constexpr std::uint16_t CtrlLeft = 0x7300;
inline constexpr std::uint16_t CtrlRight = 0x7400;
inline constexpr std::uint16_t CtrlEnd = 0x7500;
inline constexpr std::uint16_t CtrlPgDn = 0x7600;
inline constexpr std::uint16_t CtrlHome = 0x7700;
inline constexpr std::uint16_t CtrlPgUp = 0x8400;

inline constexpr std::uint16_t GreyPlus = 0x4E2B;
inline constexpr std::uint16_t GreyMinus = 0x4A2D;
inline constexpr std::uint16_t GreyStar = 0x372A;

// Alt with a letter: the letter key's scan code and character 0 (see alt()).
inline constexpr std::uint16_t AltX = 0x2D00;

// Ctrl with the keys that give control characters besides the letters.
inline constexpr std::uint16_t Ctrl2 = 0x0300;  // Ctrl-2 / Ctrl-@ (character 0)
inline constexpr std::uint16_t CtrlBackslash = 0x2B1C;
inline constexpr std::uint16_t CtrlRightBracket = 0x1B1D;
inline constexpr std::uint16_t Ctrl6 = 0x071E;
inline constexpr std::uint16_t CtrlMinus = 0x0C1F;

inline constexpr std::uint16_t F1 = 0x3B00;
inline constexpr std::uint16_t F2 = 0x3C00;
inline constexpr std::uint16_t F3 = 0x3D00;
inline constexpr std::uint16_t F4 = 0x3E00;
inline constexpr std::uint16_t F5 = 0x3F00;
inline constexpr std::uint16_t F6 = 0x4000;
inline constexpr std::uint16_t F7 = 0x4100;
inline constexpr std::uint16_t F8 = 0x4200;
inline constexpr std::uint16_t F9 = 0x4300;
inline constexpr std::uint16_t F10 = 0x4400;
inline constexpr std::uint16_t F11 = 0x8500;
// F12 is not used by the system: the terminal backend takes it as the Scroll
// Lock toggle and never delivers it.
inline constexpr std::uint16_t F12 = 0x8600;

// Function key n (1-10) with Shift, Ctrl or Alt.
constexpr std::uint16_t shift_f(int n) { return static_cast<std::uint16_t>((0x53 + n) << 8); }
constexpr std::uint16_t ctrl_f(int n) { return static_cast<std::uint16_t>((0x5D + n) << 8); }
constexpr std::uint16_t alt_f(int n) { return static_cast<std::uint16_t>((0x67 + n) << 8); }

// The scan code of a letter key ('a'-'z'), of a digit key, of punctuation.
std::uint8_t scan_code_of(unsigned char c);

// The code of a character typed on its own (letters keep their case).
std::uint16_t typed(unsigned char c);
// Ctrl+letter: character 1-26 with the letter's scan code (Ctrl-A 0x1E01).
std::uint16_t ctrl(char letter);
// Alt+letter or Alt+digit: the key's scan code (Alt+A 0x1E00) with character 0;
// Alt+digit uses the top-row scan codes 0x78-0x81.
std::uint16_t alt(char letter);

}  // namespace platform::keys
