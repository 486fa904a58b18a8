// A small terminal emulator for the tests: it understands the sequences the
// renderer may send, and records anything else as a fault, so that a test can
// compare what a terminal would show with the wanted cells. Beside the
// colours as a terminal emulator holds them it keeps the attribute byte the
// Linux console would store for each cell, by the console's own rules: bright
// colours are bold, bold flips the attribute's intensity bit, an erase fills
// in normal intensity, and "CSI 8 ]" makes the colours drawn the default.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace korv::testing {

// Serves both as a screen cell and as the pen: the pen's glyph goes unused, since drawing
// overwrites it. The defaulted equality compares glyph, colours and attributes alike, so a test
// can compare whole cells.
struct VtCell {
  char32_t glyph = U' ';
  int foreground = -1;  // -1: the terminal's default; 0-15 ANSI; 0x1000000 | rgb
  int background = -1;
  bool blink = false;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  friend bool operator==(const VtCell&, const VtCell&) = default;
};

// Two models of the screen run side by side on the same bytes: cells_ drawn with pen_, and
// consoleAttributes_ drawn with console_. Whatever draws, erases or moves a cell has to do so in
// both, or At and ConsoleAttribute stop describing the same screen. Rows and columns count from 1
// throughout.
class VtScreen {
 public:
  // consoleAttributes_ takes its size from cells_, which works because cells_ is declared before
  // it; members are initialised in declaration order. The scroll region starts as the whole
  // screen.
  VtScreen(int rows, int columns)
      : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows) * columns),
        regionBottom_(rows), consoleAttributes_(cells_.size(), 0x07) {}

  // Parser state lives in members, so a sequence or a UTF-8 character may be split between two
  // calls at any byte.
  void Feed(std::string_view bytes) {
    for (const char c : bytes) FeedByte(static_cast<unsigned char>(c));
  }

  // No bounds check: the row must be 1 to rows_ and the column 1 to columns_. With 80 columns, row
  // 2 column 3 is index 1 * 80 + 2 = 82.
  const VtCell& At(int row, int column) const {
    return cells_[static_cast<std::size_t>(row - 1) * columns_ + (column - 1)];
  }
  // The attribute the Linux console would hold for the cell.
  int ConsoleAttribute(int row, int column) const {
    return consoleAttributes_[static_cast<std::size_t>(row - 1) * columns_ + (column - 1)];
  }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  bool CursorVisible() const { return cursorVisible_; }
  const std::string& Shape() const { return shape_; }
  int RegionTop() const { return regionTop_; }
  int RegionBottom() const { return regionBottom_; }
  const std::vector<std::string>& Faults() const { return faults_; }
  int Scrolls() const { return scrolls_; }
  // The rows that a scroll took off the top of the screen, oldest first, as
  // text: the scrollback, kept as xterm and tmux keep it (a scroll region
  // that starts at the top row gives its rows to the scrollback too).
  const std::vector<std::string>& History() const { return history_; }
  // A line feed also returns the carriage, as a tty's output processing does.
  void SetLineFeedReturns(bool returns) { lineFeedReturns_ = returns; }
  // Alt sends Esc and the key (xterm's metaSendsEscape), which starts off.
  bool MetaSendsEscape() const { return metaSendsEscape_; }
  int DeviceQuestions() const { return deviceQuestions_; }
  // The device control and operating system strings received, as "DCS $q q"
  // or "OSC 12;#FFFFFF".
  const std::vector<std::string>& Strings() const { return strings_; }
  // One char per column, trailing blanks included, so column c is at index c - 1. A glyph outside
  // ASCII becomes '#' to keep that true.
  std::string RowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
      const char32_t glyph = At(row, column).glyph;
      text.push_back(glyph < 0x80 ? static_cast<char>(glyph) : '#');
    }
    return text;
  }

 private:
  VtCell& CellAt(int row, int column) {
    return cells_[static_cast<std::size_t>(row - 1) * columns_ + (column - 1)];
  }
  // Only the background comes from the pen; underline, reverse and the rest return to their
  // defaults, so a blank drawn as a space may differ from an erased one.
  VtCell Blank() const {
    VtCell blank;
    blank.background = pen_.background;  // erasing takes the background set
    return blank;
  }
  void Erase(int row, int column) {
    CellAt(row, column) = Blank();
    ConsoleAttributeAt(row, column) = console_.EraseAttribute();
  }
  int& ConsoleAttributeAt(int row, int column) {
    return consoleAttributes_[static_cast<std::size_t>(row - 1) * columns_ + (column - 1)];
  }
  // Copies and leaves the source row as it was. A caller shifting several rows must start at the
  // end where the destination is no longer needed, then erase the row left over.
  void MoveRow(int to, int from) {
    for (int column = 1; column <= columns_; ++column) {
      CellAt(to, column) = CellAt(from, column);
      ConsoleAttributeAt(to, column) = ConsoleAttributeAt(from, column);
    }
  }

  // The Linux console's colour state: a colour byte as the attribute, its
  // intensity and blink apart, and the default colours.
  struct ConsolePen {
    int colour = 0x07;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    // The order matters: reverse swaps the two colour fields first, then blink and bold flip their
    // bits. Colour 0x17 reversed is 0x71, and with bold 0x79. The flips are exclusive ors, so bold
    // on a colour that already has bit 0x08 removes it: 0x0F becomes 0x07. Without intensity both
    // reverse and bold are left out, while blink still counts.
    int Build(bool withIntensity) const {
      int attribute = colour;
      if (reverse && withIntensity) attribute = (attribute & 0x88) | (((attribute >> 4) | (attribute << 4)) & 0x77);
      if (blink) attribute ^= 0x80;
      if (bold && withIntensity) attribute ^= 0x08;
      return attribute & 0xFF;
    }
    int DrawAttribute() const { return Build(true); }
    int EraseAttribute() const { return Build(false); }
  };
  void ConsoleSgr(const std::vector<int>& n) {
    // ANSI numbers have red in bit 0 and blue in bit 2, VGA the other way round: ANSI 1 (red) is
    // 4, and 3 (yellow) is 6.
    static constexpr int kVgaOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (std::size_t i = 0; i < n.size(); ++i) {
      int p = n[i];
      if (p == 0) {
        // Back to the current default colours, which "CSI 8 ]" may have changed from 0x07; the
        // flags fall to false.
        console_ = ConsolePen{consoleDefault_};
      } else if (p == 1) {
        console_.bold = true;
      } else if (p == 22) {
        console_.bold = false;
      } else if (p == 5 || p == 25) {
        console_.blink = p == 5;
      } else if (p == 7 || p == 27) {
        console_.reverse = p == 7;
      } else if (p == 38 || p == 48) {
        if (i + 4 < n.size() && n[i + 1] == 2) {
          ConsoleRgb(p == 38, n[i + 2], n[i + 3], n[i + 4]);
          // Skips the mode and the three components, which would otherwise be read as codes of
          // their own: a red of 7 would turn on reverse.
          i += 4;
        }
      } else {
        // A bright code is bold plus the plain colour, so it goes on into the test for 30 to 37:
        // 93 becomes 33, VGA 6, drawn as 0x0E. A later plain colour does not clear that bold; 22,
        // 0 or an RGB foreground can.
        if (p >= 90 && p <= 97) {
          console_.bold = true;
          p -= 60;
        }
        if (p >= 30 && p <= 37) console_.colour = kVgaOfAnsi[p - 30] | (console_.colour & 0xF0);
        if (p >= 40 && p <= 47) console_.colour = (kVgaOfAnsi[p - 40] << 4) | (console_.colour & 0x0F);
      }
    }
  }
  void ConsoleRgb(bool foreground, int red, int green, int blue) {
    if (!foreground) {
      // A background keeps just the top bit of each component, moved to bits 6, 5 and 4; it has no
      // bright form here.
      console_.colour = (console_.colour & 0x0F) | ((red & 0x80) >> 1) | ((green & 0x80) >> 2) | ((blue & 0x80) >> 3);
      return;
    }
    const int most = std::max({red, green, blue});
    // A component counts when it exceeds half the largest. For 255, 255, 85 the half is 127, so
    // red and green give 6, and 255 being above 0xAA adds bold: 0x0E. Dark grey 85, 85, 85 would
    // come out as plain white, so the next test makes it bold black. Pure black gives 0, since no
    // component exceeds 0.
    int hue = (red > most / 2 ? 4 : 0) | (green > most / 2 ? 2 : 0) | (blue > most / 2 ? 1 : 0);
    if (hue == 7 && most <= 0x55) {
      hue = 0;
      console_.bold = true;
    } else {
      console_.bold = most > 0xAA;
    }
    console_.colour = (console_.colour & 0xF0) | hue;
  }

  void FeedByte(unsigned char byte) {
    // An unfinished character comes before any other state: the next byte counts towards it even
    // when it is no continuation byte, which is recorded as a fault.
    if (utf8Left_ > 0) {
      if ((byte & 0xC0) != 0x80) faults_.push_back("broken UTF-8");
      // Each continuation byte adds six bits: E2 96 88 goes from 0x02 to 0x96 to 0x2588.
      utf8_ = (utf8_ << 6) | (byte & 0x3F);
      if (--utf8Left_ == 0) Put(utf8_);
      return;
    }
    if (state_ == kEscape) {
      // Ground is set first, so the one-byte escapes need no reset; those that open a longer
      // sequence override it below.
      state_ = kGround;
      if (byte == '[') {
        state_ = kCsi;
        sequence_.clear();
      } else if (byte == '7') {
        savedRow_ = row_;
        savedColumn_ = column_;
        savedPen_ = pen_;
        savedConsole_ = console_;
      } else if (byte == '8') {
        row_ = savedRow_;
        column_ = savedColumn_;
        pen_ = savedPen_;
        console_ = savedConsole_;
        pendingWrap_ = false;
      } else if (byte == 'M') {
        // Reverse index: up a row; at the region's top the region scrolls down.
        pendingWrap_ = false;
        if (row_ == regionTop_) {
          // Bottom row first, so that each row is copied before it is overwritten. Unlike a line
          // feed's scroll, this adds nothing to scrolls_ or history_.
          for (int row = regionBottom_; row > regionTop_; --row) MoveRow(row, row - 1);
          for (int column = 1; column <= columns_; ++column) Erase(regionTop_, column);
        } else if (row_ > 1) {
          --row_;
        }
      } else if (byte == 'P' || byte == ']') {
        state_ = kString;
        sequence_ = byte == 'P' ? "DCS " : "OSC ";
      } else {
        faults_.push_back(std::string("unknown escape ") + static_cast<char>(byte));
      }
      return;
    }
    if (state_ == kString) {
      // A device control or operating system string, up to ST (Esc \).
      if (byte == 0x1B) {
        state_ = kStringEscape;
      } else if (byte < 0x20) {
        faults_.push_back("control byte inside a string");
        state_ = kGround;
      } else {
        sequence_.push_back(static_cast<char>(byte));
      }
      return;
    }
    if (state_ == kStringEscape) {
      state_ = kGround;
      if (byte == '\\') {
        strings_.push_back(sequence_);
      } else {
        faults_.push_back("a string not ended by ST");
      }
      return;
    }
    if (state_ == kCsi) {
      // A byte from 0x40 to 0x7E ends the sequence and selects the action; digits, ';', '?' and
      // the space before a 'q' are collected until then.
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = kGround;
        Csi(static_cast<char>(byte));
      } else if (byte >= 0x20 && byte <= 0x3F) {
        sequence_.push_back(static_cast<char>(byte));
      } else {
        faults_.push_back("control byte inside a sequence");
        state_ = kGround;
      }
      return;
    }
    if (byte == 0x1B) {
      state_ = kEscape;
    } else if (byte == '\r') {
      column_ = 1;
      pendingWrap_ = false;
    } else if (byte == '\b') {
      if (column_ > 1) --column_;
      pendingWrap_ = false;
    } else if (byte == '\n') {
      LineFeed();
      if (lineFeedReturns_) column_ = 1;
    } else if (byte < 0x20 || byte == 0x7F) {
      faults_.push_back("raw control byte " + std::to_string(byte));
    } else if (byte < 0x80) {
      Put(byte);
    } else if ((byte & 0xE0) == 0xC0) {
      utf8_ = byte & 0x1F;
      utf8Left_ = 1;
    } else if ((byte & 0xF0) == 0xE0) {
      utf8_ = byte & 0x0F;
      utf8Left_ = 2;
    } else if ((byte & 0xF8) == 0xF0) {
      utf8_ = byte & 0x07;
      utf8Left_ = 3;
    } else {
      faults_.push_back("raw 8-bit byte");
    }
  }

  void LineFeed() {
    pendingWrap_ = false;
    // Only the region's bottom row scrolls. Below the region the cursor moves down until the last
    // row, where a line feed changes nothing.
    if (row_ == regionBottom_) {
      ++scrolls_;
      // The top row has to be saved before the shift below overwrites it.
      if (regionTop_ == 1) history_.push_back(RowText(1));
      for (int row = regionTop_; row < regionBottom_; ++row) MoveRow(row, row + 1);
      for (int column = 1; column <= columns_; ++column) Erase(regionBottom_, column);
    } else if (row_ < rows_) {
      ++row_;
    }
  }

  void Put(char32_t glyph) {
    // A glyph in the last column leaves the cursor there, and the wrap happens only when another
    // glyph follows. On 80 columns the 80th character does not scroll a full screen; the 81st
    // does.
    if (pendingWrap_) {
      column_ = 1;
      LineFeed();
    }
    VtCell cell = pen_;
    cell.glyph = glyph;
    CellAt(row_, column_) = cell;
    ConsoleAttributeAt(row_, column_) = console_.DrawAttribute();
    if (column_ == columns_) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }

  // An empty field counts as 0: ";5" gives 0 and 5. Text without a digit or ';' gives an empty
  // list, and other characters are skipped, so "?25" gives 25.
  std::vector<int> Numbers(std::string_view text) const {
    std::vector<int> numbers{0};
    bool any = false;
    for (const char c : text) {
      if (c == ';') {
        numbers.push_back(0);
      } else if (c >= '0' && c <= '9') {
        numbers.back() = numbers.back() * 10 + (c - '0');
        any = true;
      }
    }
    if (!any && numbers.size() == 1) numbers.clear();
    return numbers;
  }

  void Csi(char final) {
    const std::string text = sequence_;
    const std::vector<int> n = Numbers(text);
    // A missing or zero argument takes the default, so "CSI H" and "CSI 0;0H" both go to row 1,
    // column 1.
    const auto arg = [&n](std::size_t i, int otherwise) {
      return i < n.size() && n[i] != 0 ? n[i] : otherwise;
    };
    // A wrap still due survives sequences for colours, modes and cursor shape, which do not move
    // the cursor; any other final byte cancels it.
    pendingWrap_ = pendingWrap_ && (final == 'm' || final == 'l' || final == 'h' || final == 'q' || final == 'c');
    // The check on the text keeps private forms, such as those with '?', out of the plain
    // branches: they must match a later branch or end as a fault.
    if (final == 'H' && text.find_first_not_of("0123456789;") == std::string::npos) {
      row_ = std::min(arg(0, 1), rows_);
      column_ = std::min(arg(1, 1), columns_);
    } else if (final == 'G' && text.find_first_not_of("0123456789") == std::string::npos) {
      column_ = std::min(arg(0, 1), columns_);
    } else if (final == 'C' && text.find_first_not_of("0123456789") == std::string::npos) {
      column_ = std::min(column_ + arg(0, 1), columns_);
    } else if (final == 'r' && text.find_first_not_of("0123456789;") == std::string::npos) {
      regionTop_ = arg(0, 1);
      regionBottom_ = arg(1, rows_);
      // Setting the region also sends the cursor home, so a renderer has to position it again
      // afterwards.
      row_ = column_ = 1;
    } else if (final == 'J' && text == "2") {
      for (int row = 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) Erase(row, column);
      }
    } else if (final == 'J' && text.empty()) {
      for (int column = column_; column <= columns_; ++column) Erase(row_, column);
      for (int row = row_ + 1; row <= rows_; ++row) {
        for (int column = 1; column <= columns_; ++column) Erase(row, column);
      }
    } else if ((final == 's' || final == 'h' || final == 'r') && text == "?1036") {
      if (final == 's') savedMetaSendsEscape_ = metaSendsEscape_;
      if (final == 'h') metaSendsEscape_ = true;
      if (final == 'r') metaSendsEscape_ = savedMetaSendsEscape_;
    } else if (final == 'c' && text.empty()) {
      ++deviceQuestions_;
    } else if (final == 'K' && text.empty()) {
      for (int column = column_; column <= columns_; ++column) Erase(row_, column);
    } else if (final == ']' && text == "8") {
      // The Linux console: the colours drawn become the default ones.
      consoleDefault_ = console_.DrawAttribute();
      // The flags are cleared because the new default already contains them: bold on 0x06 makes
      // the default 0x0E, and a bold left on would flip it back to 0x06. pen_ is not touched.
      console_ = ConsolePen{consoleDefault_};
    } else if (final == 'm' && text.find_first_not_of("0123456789;") == std::string::npos) {
      Sgr(n.empty() ? std::vector<int>{0} : n);
    } else if ((final == 'l' || final == 'h') && text == "?25") {
      cursorVisible_ = final == 'h';
    } else if (final == 'q' && text.size() == 2 && text[1] == ' ') {
      shape_ = "DECSCUSR " + text.substr(0, 1);
    } else if (final == 'c' && text.size() == 2 && text[0] == '?') {
      shape_ = "linux " + text.substr(1);
    } else {
      faults_.push_back("unknown sequence CSI " + text + final);
    }
  }

  void Sgr(const std::vector<int>& n) {
    // The console model reads the same list first and silently ignores codes it does not know;
    // faults are recorded once, in the loop below.
    ConsoleSgr(n);
    for (std::size_t i = 0; i < n.size(); ++i) {
      const int p = n[i];
      if (p == 0) {
        pen_ = VtCell{};
      } else if (p == 1) {
        pen_.bold = true;
      } else if (p == 22) {
        pen_.bold = false;
      } else if (p == 5) {
        pen_.blink = true;
      } else if (p == 4 || p == 24) {
        pen_.underline = p == 4;
      } else if (p == 7 || p == 27) {
        pen_.reverse = p == 7;
      } else if (p >= 30 && p <= 37) {
        pen_.foreground = p - 30;
      } else if (p >= 90 && p <= 97) {
        pen_.foreground = p - 90 + 8;
      } else if (p >= 40 && p <= 47) {
        pen_.background = p - 40;
      } else if ((p == 38 || p == 48) && i + 4 < n.size() && n[i + 1] == 2) {
        // The bit above the 24 colour bits keeps RGB apart from the ANSI numbers and from -1:
        // black is 0x1000000, not 0, and 255, 255, 85 is 0x1FFFF55.
        const int rgb = 0x1000000 | (n[i + 2] << 16) | (n[i + 3] << 8) | n[i + 4];
        (p == 38 ? pen_.foreground : pen_.background) = rgb;
        i += 4;
      } else {
        faults_.push_back("unknown SGR " + std::to_string(p));
      }
    }
  }

  enum State { kGround, kEscape, kCsi, kString, kStringEscape };
  bool lineFeedReturns_ = false;
  bool metaSendsEscape_ = false;
  bool savedMetaSendsEscape_ = false;
  int deviceQuestions_ = 0;
  std::vector<std::string> strings_;
  int rows_;
  int columns_;
  std::vector<VtCell> cells_;
  int row_ = 1;
  int column_ = 1;
  // Set while the cursor rests on the last column after a glyph was drawn there; column_ itself
  // never goes past columns_.
  bool pendingWrap_ = false;
  int regionTop_ = 1;
  int regionBottom_;
  int savedRow_ = 1;
  int savedColumn_ = 1;
  VtCell pen_{};
  VtCell savedPen_{};
  std::vector<int> consoleAttributes_;
  ConsolePen console_{};
  ConsolePen savedConsole_{};
  int consoleDefault_ = 0x07;
  bool cursorVisible_ = true;
  std::string shape_ = "default";
  State state_ = kGround;
  // Holds the parameters of a CSI sequence or the body of a string; only one can be open at a
  // time, and opening either one overwrites what was left.
  std::string sequence_;
  char32_t utf8_ = 0;
  int utf8Left_ = 0;
  std::vector<std::string> faults_;
  int scrolls_ = 0;
  std::vector<std::string> history_;
};

}  // namespace korv::testing
