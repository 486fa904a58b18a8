// The operating system of a POSIX machine with a terminal: the standard
// streams by file descriptor; the pause shows the presenter's screen.
//
// Output is collected and handed to the system before every read of input,
// before every wait and at every end (a fatal signal's handler writes what is
// left). A regular input file is read in blocks and its offset put back at the
// end to just after the last byte used; pipes, devices and terminals are read
// byte by byte, so that what the program does not use stays for the next
// reader.
#pragma once

#include "console/terminal/presenter.hpp"
#include "runtime/input_blocks.hpp"
#include "runtime/system.hpp"

namespace korv::posix {

// How the standard streams were found at start.
struct Streams {
  bool inputIsConsole = false;   // keys from the presenter
  bool outputIsConsole = false;  // the screen is the presenter's
  // Standard input is a terminal in its own line mode (a terminal without a
  // screen to draw): each line ends with a carriage return, and Ctrl-C is a
  // break.
  bool lineModeInput = false;
  // That terminal has echoed each line, its end included, where standard
  // output shows: the dialogue's copy of an accepted answer is not written.
  bool answersEchoed = false;
  // Standard output is a terminal in its own line mode that turns a line
  // feed into a carriage return and a line feed: a line end goes to it as the
  // line feed alone, so that the terminal shows plain lines.
  bool terminalEndsLines = false;
  // Standard output is a terminal without a screen: a byte that a terminal
  // could take as a control (one of an answer from a file, say) is written as
  // its glyph of the PC character set, in UTF-8 where glyphUtf8, else "?".
  bool teletypeScreen = false;
  bool glyphUtf8 = false;
};

class TerminalSystem : public System {
 public:
  TerminalSystem(const Streams& streams, terminal::TerminalPresenter& presenter);

  // A stream is the console when it is a terminal with a screen.
  bool IsConsole(int stream) override;
  void Write(std::string_view bytes) override;
  int ReadByte() override;
  int ReadByteOfGroup() override;
  void FlushKeyboard() override;
  // The screen shows before the pause, so the texts are read during it.
  void Pause() override;

  // The end of a run: the collected output is written, a regular input
  // file's offset is put back, and a terminal without a screen is left at
  // the start of a line.
  void Finish();

 private:
  int ReadStreamByte();
  // The next byte of the input file; the bytes before it stay as they were
  // counted.
  int ReadFileByte();
  // Write's bytes while the echo of an answer is skipped or for a terminal
  // without a screen.
  void WriteToTerminal(std::string_view bytes);
  // The bytes for a terminal without a screen: its line ends and no controls.
  void CollectForTeletype(std::string_view bytes);
  // A carriage return held back to see whether a line feed follows.
  void ReleaseCarriageReturn();

  Streams streams_;
  terminal::TerminalPresenter& presenter_;
  bool skippingEcho_ = false;
  bool heldCarriageReturn_ = false;
  // The terminal without a screen shows the start of a line: nothing was
  // written yet, or the last byte was a line end.
  bool teletypeAtLineStart_ = true;
  // A regular input file, read in blocks; not started for other input.
  InputBlocks input_;
};

}  // namespace korv::posix
