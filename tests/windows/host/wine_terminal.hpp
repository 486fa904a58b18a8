// A terminal for korv.exe under wine: a private tmux server whose window runs
// a shell command line, where wine gives a Windows program a real console.
// Keys go in as the bytes an xterm sends (send-keys -H), the screen comes
// back as text or with its colours (capture-pane -p -e). The exit status of
// the command line is kept in a file.
//
// wine's console takes the terminal (raw mode, no echo) a moment after the
// program has drawn its first screen; keys typed before are echoed by the
// terminal itself, or held in its line until a line end. So the keys wait
// for that (WaitUntilTaken).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/wait.hpp"
#include "windows/host/wine.hpp"

namespace korv::windows {

class WineTerminal {
 public:
  explicit WineTerminal(const std::string& commandLine, int columns = 80, int rows = 25);
  ~WineTerminal();
  WineTerminal(const WineTerminal&) = delete;
  WineTerminal& operator=(const WineTerminal&) = delete;

  // Bytes as the terminal's keyboard sends them.
  void Type(const std::string& bytes) const;
  std::string Screen() const;
  std::string ColouredScreen() const;
  // A row (1 at the top) as text, without the blanks at its end.
  std::string Row(int row) const;
  // The cursor's column and row, 1-based.
  std::pair<int, int> Cursor() const;
  // The exit status of the command line once it has ended.
  std::optional<int> Status() const;

  // Waits until the condition holds; false after a time limit generous for
  // a loaded machine.
  template <typename Condition>
  static bool WaitUntil(Condition condition);
  bool WaitForRow(int row, const std::string& text) const {
    return WaitUntil([&] { return Row(row) == text; });
  }
  // Waits until the rows from the top read the texts and the cursor stands
  // at column, row: the whole picture, which the terminal may get in parts.
  bool WaitForScreen(const std::vector<std::string>& rows, int column, int row) const;
  bool WaitForStatus() const {
    return WaitUntil([&] { return Status().has_value(); });
  }
  // Whether the terminal is in raw mode without echo: the console has it.
  bool Raw() const;
  // Whether the Windows program of that name, run from the command line,
  // waits for the console: blocked in a read of wine's server's reply (told
  // by its system call number), and still in the same read a moment later,
  // so that a short call to the console is not taken for the wait.
  bool WaitsForTheConsole(const std::string& program) const;
  // Waits until the row reads the text and the console has the terminal.
  bool WaitUntilTaken(int row, const std::string& text) const {
    return WaitUntil([&] { return Row(row) == text && Raw(); });
  }

  std::string Path(const std::string& name) const { return scratch_.Path(name); }

 private:
  std::string Tmux(const std::string& arguments) const;

  ScratchDirectory scratch_;
  std::string socket_;
  std::string tty_;
};

template <typename Condition>
bool WineTerminal::WaitUntil(Condition condition) {
  return testing::WaitUntil(condition, 30, std::chrono::milliseconds(20));
}

}  // namespace korv::windows
