// Scan codes of the PC keyboard, as the keyboard provider gives them and the
// line editor reads them. Extended keys come with character code 0.
#pragma once

#include <cstdint>

namespace korv::scan {

inline constexpr std::uint8_t kEsc = 0x01;
// The first keys of the rows of the main keyboard: 1 (to =, 0x02-0x0D),
// Q (to ], 0x10-0x1B), A (to `, 0x1E-0x29), Z (to /, 0x2C-0x35).
inline constexpr std::uint8_t kKey1 = 0x02;
inline constexpr std::uint8_t kKeyQ = 0x10;
inline constexpr std::uint8_t kKeyA = 0x1E;
inline constexpr std::uint8_t kKeyZ = 0x2C;
inline constexpr std::uint8_t kCtrl2 = 0x03;  // Ctrl-2 (code 0)
inline constexpr std::uint8_t kKey6 = 0x07;   // Ctrl-^
inline constexpr std::uint8_t kMinus = 0x0C;  // Ctrl-_
inline constexpr std::uint8_t kBackspace = 0x0E;
inline constexpr std::uint8_t kTab = 0x0F;  // also Shift-Tab, with code 0
inline constexpr std::uint8_t kRightBracket = 0x1B;  // Ctrl-]
inline constexpr std::uint8_t kEnter = 0x1C;
inline constexpr std::uint8_t kBackslash = 0x2B;  // Ctrl-\ (and |)
inline constexpr std::uint8_t kSlash = 0x35;      // also the keypad's /
inline constexpr std::uint8_t kKeypadStar = 0x37;
inline constexpr std::uint8_t kSpace = 0x39;
inline constexpr std::uint8_t kKeypadMinus = 0x4A;
inline constexpr std::uint8_t kKeypad5 = 0x4C;
inline constexpr std::uint8_t kKeypadPlus = 0x4E;

// Alt with a letter: Q W E R T Y U I O P (0x10-0x19), A S D F G H J K L
// (0x1E-0x26), Z X C V B N M (0x2C-0x32).
inline constexpr std::uint8_t kAltQ = kKeyQ;
inline constexpr std::uint8_t kAltP = 0x19;
inline constexpr std::uint8_t kAltA = kKeyA;
inline constexpr std::uint8_t kAltL = 0x26;
inline constexpr std::uint8_t kAltZ = kKeyZ;
inline constexpr std::uint8_t kAltM = 0x32;

inline constexpr std::uint8_t kF1 = 0x3B;  // F1 to F10: 0x3B to 0x44
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPageUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPageDown = 0x51;
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;
inline constexpr std::uint8_t kShiftF1 = 0x54;  // Shift-F1 to Shift-F10: 0x54 to 0x5D
inline constexpr std::uint8_t kCtrlF1 = 0x5E;   // Ctrl-F1 to Ctrl-F10: 0x5E to 0x67
inline constexpr std::uint8_t kAltF1 = 0x68;    // Alt-F1 to Alt-F10: 0x68 to 0x71
inline constexpr std::uint8_t kAltF10 = 0x71;
inline constexpr std::uint8_t kCtrlPrintScreen = 0x72;
inline constexpr std::uint8_t kCtrlLeft = 0x73;
inline constexpr std::uint8_t kCtrlRight = 0x74;
inline constexpr std::uint8_t kCtrlEnd = 0x75;
inline constexpr std::uint8_t kCtrlPageDown = 0x76;
inline constexpr std::uint8_t kCtrlHome = 0x77;
inline constexpr std::uint8_t kAlt1 = 0x78;  // Alt-1 to Alt-0 and Alt-- Alt-=: 0x78 to 0x83
inline constexpr std::uint8_t kAlt0 = 0x81;  // the last of the digits; Alt-- and Alt-= follow
inline constexpr std::uint8_t kAltMinus = 0x82;
inline constexpr std::uint8_t kAltEquals = 0x83;
inline constexpr std::uint8_t kCtrlPageUp = 0x84;
inline constexpr std::uint8_t kF11 = 0x85;
inline constexpr std::uint8_t kF12 = 0x86;
inline constexpr std::uint8_t kShiftF11 = 0x87;
inline constexpr std::uint8_t kShiftF12 = 0x88;
inline constexpr std::uint8_t kCtrlF11 = 0x89;
inline constexpr std::uint8_t kCtrlF12 = 0x8A;
inline constexpr std::uint8_t kAltF11 = 0x8B;
inline constexpr std::uint8_t kAltF12 = 0x8C;
inline constexpr std::uint8_t kCtrlUp = 0x8D;
inline constexpr std::uint8_t kCtrlDown = 0x91;
inline constexpr std::uint8_t kCtrlInsert = 0x92;
inline constexpr std::uint8_t kCtrlDelete = 0x93;
inline constexpr std::uint8_t kCtrlTab = 0x94;
inline constexpr std::uint8_t kAltHome = 0x97;
inline constexpr std::uint8_t kAltUp = 0x98;
inline constexpr std::uint8_t kAltPageUp = 0x99;
inline constexpr std::uint8_t kAltLeft = 0x9B;
inline constexpr std::uint8_t kAltRight = 0x9D;
inline constexpr std::uint8_t kAltEnd = 0x9F;
inline constexpr std::uint8_t kAltDown = 0xA0;
inline constexpr std::uint8_t kAltPageDown = 0xA1;
inline constexpr std::uint8_t kAltInsert = 0xA2;
inline constexpr std::uint8_t kAltDelete = 0xA3;
inline constexpr std::uint8_t kAltTab = 0xA5;

}  // namespace korv::scan
