// The process-wide state that signal handlers reach, and the handlers. A
// handler can reach nothing else, so this interface is the one owner of what
// they share: the output collected for standard output with the offset of a
// regular input file (collected_output.cpp), the taken terminal with its
// descriptors, saved and raw settings and restore bytes (terminal_hold.cpp),
// and the dispositions with the flags of a resize, a continue and a break
// (signal_handlers.cpp); signal_state.hpp is what the three share.
//
// Every signal whose default action ends the process writes what was
// collected, gives the terminal back, puts the input file's offset back and
// then ends the process by that default action, so that the parent sees the
// usual status. A handler is installed only where the disposition found at
// start is the default: a signal ignored by whoever started the program (a
// nohup, a trap) stays ignored.
#pragma once

#include <string_view>

#include <csignal>

#include <sys/types.h>
#include <termios.h>

namespace korv::posix::signals {

// Installs the handlers, once per process. breakOnInterrupt: SIGINT does not
// end the process but is noted (TakeInterrupted), for a terminal in its own
// line mode where Ctrl-C reaches the program only as that signal.
void Install(bool breakOnInterrupt = false);
// Gives the terminal back and puts the dispositions found at Install back.
void Uninstall();

// Collected output: bytes for the descriptor, handed to it by FlushOutput
// (and by a fatal signal's handler). A write that fails ends the program
// (EndByWriteError), where the failure does not end it itself (SIGPIPE at
// its default action for a reader that has gone).
void SetOutput(int fd);
void Collect(std::string_view bytes);
void FlushOutput();

// A regular input file read ahead in blocks. A byte the program takes
// (NoteInputTaken: the offset just after it) counts as used once all that it
// caused is collected, which is so when the program asks for the next byte
// (MarkInputUsed, which writes the output once much is collected) and when
// the output is written. A fatal signal's handler writes the output that the
// bytes used caused and sets the file's offset just after them, so that what
// was written and what the next reader of the file gets fit together as in a
// run on the whole file. PutInputBack sets the offset there at the end.
void SetInputFile(int fd, off_t offset);
void NoteInputTaken(off_t offset);
void MarkInputUsed();
void PutInputBack();

// The end of a filter whose output cannot be written (its reader has gone
// while SIGPIPE was ignored or held as whoever started the program left it,
// a full disk, a closed standard output): the terminal given back, the input
// put back, "korv: write error: " and the system's text for the error on
// standard error, and status 1.
[[noreturn]] void EndByWriteError(int error);

struct TakenTerminal {
  int inputFd = -1;   // whose settings are raw while taken, or -1
  int outputFd = -1;  // where the restore bytes go, or -1
  bool haveSettings = false;
  termios saved{};
  termios raw{};
  std::string_view restoreBytes;  // copied
};

// Keeps the terminal for the handlers (installing them if that was not done
// yet) and sets the raw settings: a fatal signal gives it back, a stop gives
// it back until the continue takes it again in the foreground, a resize is
// noted. False when the raw settings could not be set.
bool Take(const TakenTerminal& taken);
// The restore bytes are these from now on (the terminal told something that
// its give-back must put back).
void SetRestoreBytes(std::string_view restoreBytes);
// Writes the restore bytes and puts the saved settings back if the terminal
// is still held; the terminal is no longer taken. If Take installed the
// handlers, their former dispositions are put back.
void GiveBack();
// Whether the program holds the terminal now: taken, and not given back for a
// stop. While it does not, nothing is drawn.
bool Holding();

// The keys the terminal's line mode had queued when the terminal was taken
// last (at the start, or at a continue that found it in another mode): how
// many, and the input flags that were in force while they were typed. Told
// once; false when nothing new was queued.
bool TakeTypedAhead(int& count, tcflag_t& inputFlags);

// Holds the stop and continue signals while keys are read, so that what a
// take of the terminal tells of the keys queued is about the bytes read next.
class HoldingStops {
 public:
  HoldingStops();
  ~HoldingStops();
  HoldingStops(const HoldingStops&) = delete;
  HoldingStops& operator=(const HoldingStops&) = delete;

 private:
  sigset_t former_;
};

// Marks a write of drawing bytes to the terminal: a handler that interrupts it
// ends the sequence that may have been cut before writing its own bytes.
class Sending {
 public:
  Sending();
  ~Sending();
  Sending(const Sending&) = delete;
  Sending& operator=(const Sending&) = delete;
};

// A descriptor that becomes readable when a handler noted something, so that
// a wait for input wakes (posix::WaitReadable drains it); -1 when there is none.
int WakeFd();

// Whether the window was resized, the program continued after a stop, or a
// break was asked for, since last asked.
bool TakeResized();
bool TakeContinued();
bool TakeInterrupted();

}  // namespace korv::posix::signals
