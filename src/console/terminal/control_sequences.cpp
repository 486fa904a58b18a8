#include "console/terminal/control_sequences.hpp"

#include <array>
#include <charconv>

namespace korv::terminal {
namespace {

constexpr std::string_view kCsi = "\x1b[";

// The cursor style that asks a terminal for its default, whatever its user
// set it to (a bar, a blinking block): where the terminal did not tell the
// style it had, that is the nearest to giving it back.
constexpr int kDefaultStyle = 0;

// The standard PC text colours.
struct Rgb {
  int red, green, blue;
};
constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// The PC orders its colours blue, green, red in bits 0 to 2; ANSI red, green, blue.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int number) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

// A parameter of a colour sequence, after a semicolon unless it is the first.
void AppendParameter(std::string& out, std::size_t listStart, std::string_view parameter) {
  if (out.size() > listStart) out += ';';
  out += parameter;
}

void AppendRgb(std::string& out, std::string_view selector, const Rgb& rgb) {
  out += selector;
  AppendNumber(out, rgb.red);
  out += ';';
  AppendNumber(out, rgb.green);
  out += ';';
  AppendNumber(out, rgb.blue);
}

// The colour parameters of a foreground or a background colour, after a
// semicolon where the list holds some already; nothing without colours.
void AppendForeground(std::string& out, std::size_t listStart, const TerminalKind& kind, int colour) {
  if (!kind.colour) return;
  if (out.size() > listStart) out += ';';
  if (kind.trueColour) return AppendRgb(out, "38;2;", kPalette[colour]);
  const int ansi = kAnsiOfPc[colour & 7];
  if (colour < 8) return AppendNumber(out, 30 + ansi);
  // The Linux console shows the bright colours as bold.
  if (kind.linuxConsole) out += "1;";
  AppendNumber(out, (kind.linuxConsole ? 30 : 90) + ansi);
}

void AppendBackground(std::string& out, std::size_t listStart, const TerminalKind& kind, int colour) {
  if (!kind.colour) return;
  if (out.size() > listStart) out += ';';
  if (kind.trueColour) return AppendRgb(out, "48;2;", kPalette[colour]);
  AppendNumber(out, 40 + kAnsiOfPc[colour]);
}

}  // namespace

CursorStyle StyleOf(const CursorShape& shape) {
  const int lines = shape.lastLine >= shape.firstLine ? shape.lastLine - shape.firstLine + 1 : 8;
  if (shape.firstLine == 6 && shape.lastLine == 7) return CursorStyle::kOwn;
  if (lines <= 2) return CursorStyle::kUnderline;
  if (lines <= 5) return CursorStyle::kHalf;
  return CursorStyle::kBlock;
}

void AppendCursorTo(std::string& out, int row, int column) {
  out += kCsi;
  if (column == 1) {
    if (row != 1) AppendNumber(out, row);
  } else {
    AppendNumber(out, row);
    out += ';';
    AppendNumber(out, column);
  }
  out += 'H';
}

void AppendColumn(std::string& out, int column) {
  out += kCsi;
  AppendNumber(out, column);
  out += 'G';
}

void AppendForward(std::string& out, int count) {
  out += kCsi;
  if (count != 1) AppendNumber(out, count);
  out += 'C';
}

void AppendScrollRegion(std::string& out, int top, int bottom) {
  out += kCsi;
  AppendNumber(out, top);
  out += ';';
  AppendNumber(out, bottom);
  out += 'r';
}

void AppendWholeAttribute(std::string& out, const TerminalKind& kind, int attribute) {
  out += kCsi;
  out += attribute & kBlinkBit ? "0;5" : "0";
  if (attribute & kUnderlineBit) out += ";4";
  if (attribute & kReverseBit) out += ";7";
  if (!kind.colour) {
    out += 'm';
    return;
  }
  // Some terminals (mlterm) drop a reset combined with 24-bit colours: the
  // reset goes on its own there.
  if (kind.trueColour) {
    out += 'm';
    out += kCsi;
  } else {
    out += ';';
  }
  const std::size_t listStart = out.size();
  AppendForeground(out, listStart, kind, Foreground(attribute));
  AppendBackground(out, listStart, kind, Background(attribute));
  out += 'm';
}

void AppendAttributeChange(std::string& out, const TerminalKind& kind, int was, int attribute,
                           bool fromDefault) {
  if (was == attribute) return;
  const int changed = was ^ attribute;
  // The Linux console's bright colours are bold, which only a reset takes
  // off; and colours that are its default may hold more than a colour sets.
  const bool whole = was < 0 || (changed & kBlinkBit) != 0 ||
                     (kind.linuxConsole && (fromDefault || (!kind.trueColour && (changed & kBrightBit) != 0)));
  if (whole) return AppendWholeAttribute(out, kind, attribute);
  const bool marks = (changed & kCursorBits) != 0;
  const bool foreground = kind.colour && Foreground(was) != Foreground(attribute);
  const bool background = kind.colour && Background(was) != Background(attribute);
  if (!marks && !foreground && !background) return;
  out += kCsi;
  std::size_t listStart = out.size();
  // The marks of a cursor drawn as a cell go on and off on their own; with
  // 24-bit colours in a sequence of their own.
  if (changed & kUnderlineBit) AppendParameter(out, listStart, attribute & kUnderlineBit ? "4" : "24");
  if (changed & kReverseBit) AppendParameter(out, listStart, attribute & kReverseBit ? "7" : "27");
  if (marks && kind.trueColour) {
    out += 'm';
    if (!foreground && !background) return;
    out += kCsi;
    listStart = out.size();
  }
  if (foreground) AppendForeground(out, listStart, kind, Foreground(attribute));
  if (background) AppendBackground(out, listStart, kind, Background(attribute));
  out += 'm';
}

void AppendOwnColours(std::string& out, const TerminalKind& kind, bool defaultChanged) {
  if (kind.linuxConsole && defaultChanged) {
    AppendWholeAttribute(out, kind, kind.consoleColours);
    out += kStoreDefaultColours;
  } else {
    out += kResetColours;
  }
}

void AppendCursorStyle(std::string& out, const TerminalKind& kind, CursorStyle style,
                       std::optional<int> toldStyle) {
  out += kCsi;
  if (kind.linuxConsole) {
    switch (style) {
      case CursorStyle::kOwn: out += "?0c"; return;
      case CursorStyle::kUnderline: out += "?2c"; return;
      case CursorStyle::kHalf: out += "?4c"; return;
      case CursorStyle::kBlock: out += "?6c"; return;
    }
  }
  // Blinking, as the PC cursor blinks; the half cell has no style of its
  // own here, the block is the closest.
  switch (style) {
    case CursorStyle::kOwn: AppendNumber(out, toldStyle.value_or(kDefaultStyle)); break;
    case CursorStyle::kUnderline: out += '3'; break;
    case CursorStyle::kHalf:
    case CursorStyle::kBlock: out += '1'; break;
  }
  out += " q";
}

void AppendStartBytes(std::string& out, const TerminalKind& kind, bool askCursorStyle) {
  if (kind.linuxConsole) return;
  // Alt with a key sends Esc and the key (xterm's own setting is kept and
  // put back at the end).
  out += "\x1b[?1036s\x1b[?1036h";
  // The cursor style, then the device attributes, which every terminal
  // answers: once that answer is in, the style's answer came or never will.
  if (askCursorStyle) out += "\x1bP$q q\x1b\\\x1b[c";
}

std::string RestoreBytes(const TerminalKind& kind, std::optional<int> toldStyle) {
  // The terminal's own colours first: on the Linux console its default ones
  // again, which korv may have set to its own. The scroll region is reset
  // between saving and restoring the cursor, since resetting it moves the
  // cursor home. Below the cursor the terminal's own colours again, so that
  // what comes next is not written on korv's black. A terminal whose cursor
  // korv drew itself has its own untouched.
  std::string bytes;
  AppendOwnColours(bytes, kind, true);
  bytes += "\x1b" "7";
  bytes += kWholeScreenRegion;
  bytes += "\x1b" "8";
  bytes += kEraseBelow;
  if (!kind.drawsCursor) AppendCursorStyle(bytes, kind, CursorStyle::kOwn, toldStyle);
  bytes += kShowCursor;
  if (!kind.linuxConsole) bytes += "\x1b[?1036r";
  return bytes;
}

}  // namespace korv::terminal
