// The terminal's byte vocabulary: how each thing korv asks of a terminal is
// spelt on each kind of terminal (colours, cursor moves and styles, erases,
// scroll regions, the start and the restore bytes). Pure functions that
// append to a frame's buffer; which of them a frame needs, and when, is the
// renderer's choice.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/display.hpp"
#include "console/terminal/terminal_kind.hpp"

namespace korv::terminal {

// Where the terminal's own cursor is not seen, the cursor is drawn as a cell:
// its marks stand above the PC attribute's eight bits.
inline constexpr int kUnderlineBit = 0x100;
inline constexpr int kReverseBit = 0x200;
inline constexpr int kCursorBits = kUnderlineBit | kReverseBit;

inline constexpr int kBlinkBit = 0x80;
inline constexpr int kBackgroundBits = 0x70;
inline constexpr int kBrightBit = 0x08;

inline int Foreground(int attribute) { return attribute & 0x0F; }
inline int Background(int attribute) { return (attribute >> 4) & 0x07; }

// The cursor styles korv asks for: the terminal's own, or one like the PC's.
enum class CursorStyle { kOwn, kUnderline, kHalf, kBlock };

// The style that shows a PC cursor shape; the PC's own (lines 6 and 7)
// stands for the terminal's own style.
CursorStyle StyleOf(const CursorShape& shape);

// Fixed sequences.
inline constexpr std::string_view kWholeScreenRegion = "\x1b[r";  // homes the cursor
inline constexpr std::string_view kEraseRestOfRow = "\x1b[K";
inline constexpr std::string_view kEraseBelow = "\x1b[J";
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kResetColours = "\x1b[0m";
// The cursor one row up; at the top of the scroll region it scrolls down.
inline constexpr std::string_view kReverseIndex = "\x1bM";
// The Linux console: the colours set become its default ones, in which it
// erases and which a reset gives.
inline constexpr std::string_view kStoreDefaultColours = "\x1b[8]";

// The cursor to a position of the window, in the shortest form: CSI H for
// the top left, CSI row H for column 1.
void AppendCursorTo(std::string& out, int row, int column);
// The cursor to a column of its row (CSI n G).
void AppendColumn(std::string& out, int column);
// The cursor count columns right (CSI C, CSI n C).
void AppendForward(std::string& out, int count);
// The scroll region from row top to row bottom; setting it homes the cursor.
void AppendScrollRegion(std::string& out, int top, int bottom);

// The colours of an attribute, and the cursor marks above it, from a reset
// on.
void AppendWholeAttribute(std::string& out, const TerminalKind& kind, int attribute);
// From the colours of the attribute was (-1: not known) to those of
// attribute, with as little as does it. fromDefault: on the Linux console,
// the colours set are its default colours, which may hold more than a colour
// sets, so only a reset leaves them.
void AppendAttributeChange(std::string& out, const TerminalKind& kind, int was, int attribute,
                           bool fromDefault);
// The terminal's own colours again. On the Linux console, whose default
// colours korv may have changed (defaultChanged), its own are stored again.
void AppendOwnColours(std::string& out, const TerminalKind& kind, bool defaultChanged);

// A cursor style. The terminal's own is the one it told (toldStyle) where it
// told one, else its default style (CSI 0 SP q).
void AppendCursorStyle(std::string& out, const TerminalKind& kind, CursorStyle style,
                       std::optional<int> toldStyle);

// What the first frame sends before anything is drawn: the Alt key's setting
// (saved, to be put back), and where the end is to put back the terminal's
// cursor style, the question for it.
void AppendStartBytes(std::string& out, const TerminalKind& kind, bool askCursorStyle);

// The bytes that give the terminal back in its own state: colours, scroll
// region, the rows below the cursor in its own colours, cursor style and
// visibility, the Alt key's setting; the cursor left where it stands.
std::string RestoreBytes(const TerminalKind& kind, std::optional<int> toldStyle);

}  // namespace korv::terminal
