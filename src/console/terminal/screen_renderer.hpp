// Brings a terminal from the picture it shows to the picture wanted, with the
// fewest bytes that do it: only changed cells, colours only when they change,
// short runs rewritten rather than jumped over, a scroll of the text area as a
// scroll of the terminal, the cursor hidden only while a frame moves it about
// (or drawn as a cell where the terminal's own is not seen).
// A window smaller than the display shows the rows around the cursor; a larger
// one shows the display at its top left and the rest in the terminal's own
// colours. It writes nothing itself; it appends bytes to one buffer, each
// sequence as control_sequences.hpp spells it for the terminal's kind.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "console/terminal/control_sequences.hpp"
#include "console/terminal/terminal_kind.hpp"

namespace korv::terminal {

class ScreenRenderer {
 public:
  // rows and columns: the size of the display drawn; the window starts at
  // that size and the terminal's picture starts unknown.
  ScreenRenderer(TerminalKind kind, int rows, int columns);

  // The size of the display drawn.
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }

  // The display drawn has a new size (a new text mode): the next Render
  // clears the terminal and draws it all.
  void SetDisplaySize(int rows, int columns);

  // The terminal window now has this size: the next Render clears it and draws
  // the whole display again, what fits of it.
  void SetWindowSize(int rows, int columns);

  // The terminal's picture and modes are unknown (it was used by another
  // program meanwhile): the next Render clears it and draws everything.
  void Forget();

  // The first Render asks the terminal for its cursor style, so that the end
  // can put it back (the answer comes in among the keys; see KeyDecoder).
  void AskCursorStyle() { askCursorStyle_ = true; }
  // The terminal's cursor style as it told it: the restore bytes put it back.
  void SetTerminalCursorStyle(int style) { terminalStyle_ = style; }
  // The tty turns a line feed into CR LF.
  void SetLineFeedReturns(bool returns) { kind_.lineFeedReturns = returns; }

  // Appends the bytes that make the terminal show the wanted picture, and its
  // cursor at the wanted position, in the wanted shape or hidden. scrolls:
  // those of the wanted picture since the last Render (the display's log),
  // replayed as scrolls of the terminal.
  void Render(const Display& wanted, const Display::ScrollLog& log, std::string& out);

  // The bytes that give the terminal back in its own state: colours, scroll
  // region, the rows below the cursor in its own colours, cursor shape, colour
  // and visibility, the Alt key's setting; the cursor left where it is. They
  // do not depend on what was drawn, so they can be written from a signal
  // handler (they change only when the terminal tells its cursor style).
  std::string RestoreBytes() const;

  // The terminal took the restore bytes: the next Render takes it again.
  void Restored();

 private:
  // A cell as wanted on the terminal: the display's cell, and where the
  // cursor is drawn as a cell, its marks above the attribute's eight bits.
  struct WantedCell {
    std::uint8_t character;
    int attribute;
  };
  // A cell as the terminal shows it; attribute -1: not known.
  struct ShownCell {
    std::uint8_t character = ' ';
    int attribute = -1;
  };
  // The terminal's cursor and colours are no longer known.
  void ForgetCursor();
  int VisibleRows() const;
  int VisibleColumns() const;
  // The shown cell at a window position.
  ShownCell& ShownAt(int row, int column);
  bool LooksSame(const ShownCell& shown, const WantedCell& wanted) const;
  // Whether blanks in the two attributes look the same once erased.
  bool ErasedAlike(int attribute, int other) const;
  WantedCell WantedAt(const Display& wanted, int row, int column) const;
  // The attribute as drawn on this terminal.
  int Drawn(int attribute) const;

  // The parts of a frame, in the order they are written.
  void PlaceDrawnCursor(const CursorState& cursor);
  void StartBytes(std::string& out);
  // The window's top row for a cursor on cursorRow, from top on.
  int TopFollowing(int top, int cursorRow) const;
  void FollowCursor(int cursorRow, std::string& out);
  // The rows that leave the top of the window (those that scrolled off the
  // display, and those the window passes as it follows the cursor) are
  // drawn there before they scroll off, into the terminal's scrollback;
  // false when the frame is not drawn so (the Linux console, which keeps
  // none; scrolls of other rows), and its scrolls are replayed as they were.
  bool ScrollIntoScrollback(const Display& wanted, const Display::ScrollLog& log, int cursorRow,
                            std::string& out);
  void Clear(const Display& wanted, std::string& out);
  void ReplayScrolls(std::span<const ScrollRecord> scrolls, std::string& out);
  void DrawChanges(const Display& wanted, std::string& out);
  void PlaceCursor(const CursorState& cursor, std::size_t frameStart, std::string& out);

  // The attribute the terminal is cleared in: the one most cells have, which
  // so need not be drawn again.
  std::uint8_t ClearAttribute(const Display& wanted) const;
  // Beside and below the display, the terminal's own colours.
  void ClearBesideDisplay(std::string& out);
  // The rows from top to bottom of the window moved up by count; the new
  // rows take the fill colours where the terminal erases in them.
  void ReplayScroll(int top, int bottom, int count, std::uint8_t fill, std::string& out);
  // count line feeds at the bottom of the scroll region (row bottom).
  void LineFeedsAt(int bottom, int count, std::string& out);
  // Rewrites the cells between the cursor and column on its row when they
  // already show what is wanted and that is shorter than a cursor move.
  void RewriteShortRun(int row, int column, std::string& out);
  // Draws the changed cells of a window row from the wanted cells. Given the
  // wanted grid, it may end the frame with one erase of every row below when
  // the rest is blank; returns whether it did.
  bool DrawRow(int row, std::span<const WantedCell> cells, std::string& out,
               const Display* eraseBelowFrom = nullptr);
  // Blanks the rest of the row with one erase when it is all blanks of one
  // colour and enough of it changed; false when it is not worth it.
  bool EraseRestOfRow(int row, int column, std::span<const WantedCell> cells, std::string& out);
  // The same for the rest of the window: the frame ends with one erase.
  bool EraseBelow(const Display& wanted, int row, int column, std::string& out);
  void DrawCell(int row, const WantedCell& cell, std::string& out);
  void MoveTo(int row, int column, std::string& out);
  void HideCursor(std::string& out);

  void SetAttribute(int attribute, std::string& out);
  // The colours set for an erase or a scroll, such that the cells it blanks
  // take this attribute.
  void SetEraseAttribute(int attribute, std::string& out);
  // Whether a blank drawn or erased in the colours set looks as one in
  // attribute does.
  bool ColoursSetServeBlank(int attribute) const;
  // SetEraseAttribute, unless the colours set blank in the same way.
  void SetColoursToErase(int attribute, std::string& out);
  // Back to the terminal's own colours.
  void SetOwnColours(std::string& out);
  void SetStyle(CursorStyle style, std::string& out);

  TerminalKind kind_;
  int rows_;
  int columns_;
  int windowRows_;
  int windowColumns_;
  int top_ = 1;
  // The visible part of the window, by window position.
  std::vector<ShownCell> shown_;
  bool clearFirst_ = true;
  bool started_ = false;
  bool askCursorStyle_ = false;
  std::optional<int> terminalStyle_;
  // What the terminal is known to be in; 0 or -1: not known.
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  int attribute_ = -1;
  int regionTop_ = -1;
  int regionBottom_ = -1;
  bool cursorVisible_ = true;
  CursorStyle style_ = CursorStyle::kOwn;
  // The Linux console erases in normal intensity, so a bright blank is only
  // erased as such in the console's default colours: korv stores its colours
  // as the default (CSI 8 ]) for such an erase, and the end puts the
  // console's own back. consoleDefault_: the default now; fromDefault_: the
  // colours set are the default itself, so an erase fills with them.
  int consoleDefault_;
  bool fromDefault_ = true;
  // The cell the cursor is drawn on (row 0: none) and its marks.
  int drawnCursorRow_ = 0;
  int drawnCursorColumn_ = 0;
  int drawnCursorBits_ = 0;
  // The cursor moved while the frame was drawn.
  bool moved_ = false;
};

}  // namespace korv::terminal
