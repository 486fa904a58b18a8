// The process-wide state of a taken terminal, and the signal handlers that
// reach it. A handler can reach nothing else, so this file is the one owner of
// what they share: the descriptors, the saved and raw settings, the restore
// bytes and the flags of a resize and a continue.
#pragma once

#include <string_view>

#include <csignal>

#include <termios.h>

namespace korv::terminal::signals {

struct TakenTerminal {
  int inputFd = -1;   // whose settings are raw while taken, or -1
  int outputFd = -1;  // where the restore bytes go, or -1
  bool haveSettings = false;
  termios saved{};
  termios raw{};
  std::string_view restoreBytes;  // copied; at most 128 bytes are kept
};

// Keeps the terminal for the handlers and installs them: the fatal signals
// give the terminal back and end the process with their own action, a stop
// gives it back until the continue takes it again, a resize is noted.
void Install(const TakenTerminal& taken);

// Gives the terminal back (restore bytes, saved settings) if it is still
// taken, and puts the dispositions found at Install back.
void Uninstall();

// A descriptor that becomes readable when a handler noted something, so that
// a wait for input wakes; -1 when there is none. Drain it with DrainWake.
int WakeFd();
void DrainWake();

// Whether the window was resized, or the program continued after a stop,
// since last asked.
bool TakeResized();
bool TakeContinued();

// Holds the signals that write to the terminal while a sequence is written,
// so that no sequence is cut in two.
class Held {
 public:
  Held();
  ~Held();
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

 private:
  sigset_t former_;
};

}  // namespace korv::terminal::signals
