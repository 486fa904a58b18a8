// The byte channel between the presenter and a real terminal: what is drawn
// goes out as bytes, the keys come in as bytes. A tty on POSIX is one link,
// the browser page's terminal another.
#pragma once

#include <string_view>

namespace korv::terminal {

// What happened to the terminal since the presenter last asked.
struct LinkEvents {
  bool resized = false;    // the window has a new size
  bool continued = false;  // another program used the terminal meanwhile
};

class TerminalLink {
 public:
  virtual ~TerminalLink() = default;
  // Whether there is a screen to draw on and a keyboard to read.
  virtual bool HasScreen() const = 0;
  virtual bool HasKeyboard() const = 0;
  // Takes the terminal for the program (raw keys and the like). restoreBytes
  // give the terminal back; the link writes them itself at every end it sees
  // before the presenter can (a fatal signal, a stop from outside).
  virtual void Take(std::string_view restoreBytes) = 0;
  // The bytes that give the terminal back are these from now on.
  virtual void UpdateRestoreBytes(std::string_view restoreBytes) = 0;
  // Writes restoreBytes and gives the terminal back as it was found.
  virtual void GiveBack() = 0;
  // Whether a line feed sent also returns the carriage: a tty's output
  // processing does that, a terminal without a tty does not.
  virtual bool LineFeedReturns() const { return false; }
  // Whether the terminal is the user's, there before the run and after it
  // (a tty), so that what it had is asked at start and put back at the end;
  // the browser page makes its terminal for the run.
  virtual bool OutlivesRun() const { return true; }
  // Whether what one Receive gives ends with a whole key, as a page's key
  // events do: an Esc that comes alone is then the Esc key at once, with no
  // wait to tell it from the start of a longer sequence.
  virtual bool KeysComeWhole() const { return false; }
  // The modifier keys held at this moment, as the key decoder's bits, where
  // the terminal can tell (the Linux console); otherwise none.
  virtual int HeldModifiers() { return 0; }
  virtual void Send(std::string_view bytes) = 0;
  // Waits at most timeoutMs (-1: until something happens) for bytes from the
  // terminal: the count put into buffer, 0 when none came, -1 once the
  // terminal has gone away.
  virtual int Receive(char* buffer, int capacity, int timeoutMs) = 0;
  // Discards what the terminal has sent and nobody has read.
  virtual void DiscardInput() = 0;
  // The window's size; false when it is not known.
  virtual bool WindowSize(int& rows, int& columns) = 0;
  virtual LinkEvents TakeEvents() = 0;
};

}  // namespace korv::terminal
