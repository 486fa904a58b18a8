#include "windows/host/wine_terminal.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace korv::windows {

// The script writes the status under another name and renames it, so Status cannot read it half
// written. The sleep afterwards keeps the last screen there to be looked at.
WineTerminal::WineTerminal(const std::string& commandLine, int columns, int rows) {
  static int count = 0;
  socket_ = "korv-wine-" + std::to_string(getpid()) + "-" + std::to_string(count++);
  // wine's console leaves the terminal's signals on, so Ctrl-C interrupts the
  // terminal's whole process group, this shell too: it only notes that.
  WriteFile(Path("run.sh"), "cd " + Quote(Path("")) + "\ntrap : INT\n" + commandLine +
                                "\necho $? > " + Quote(Path("status.part")) +
                                "\nmv " + Quote(Path("status.part")) + " " +
                                Quote(Path("status")) + "\nexec sleep 600\n");
  // No status line from the start, so that the window keeps its size.
  WriteFile(Path("tmux.conf"), "set -g status off\nset -g escape-time 0\n");
  // The script's path is quoted twice: the shell that runs tmux takes off the outer quotes, the
  // shell inside the terminal the inner ones.
  Tmux("-f " + Quote(Path("tmux.conf")) + " new-session -d -x " + std::to_string(columns) +
       " -y " + std::to_string(rows) + " " + Quote("sh " + Quote(Path("run.sh"))));
  tty_ = Tmux("display -p '#{pane_tty}'");
  while (!tty_.empty() && tty_.back() == '\n') tty_.pop_back();
}

bool WineTerminal::Raw() const {
  const std::string settings = Shell("stty -a -F " + Quote(tty_) + " 2>/dev/null");
  // The blanks around -echo keep settings such as -echoprt from matching.
  return settings.find("-icanon") != std::string::npos &&
         settings.find(" -echo ") != std::string::npos;
}

WineTerminal::~WineTerminal() {
  // The server leaves its socket behind.
  std::string socket = Tmux("display -p '#{socket_path}'");
  while (!socket.empty() && socket.back() == '\n') socket.pop_back();
  Tmux("kill-server");
  std::error_code ignored;
  if (!socket.empty()) std::filesystem::remove(socket, ignored);
}

bool WineTerminal::WaitsForTheConsole(const std::string& program) const {
  std::istringstream pids(Shell("pgrep -x " + Quote(program)));
  for (int pid = 0; pids >> pid;) {
    // wine starts the programs that others start on their own: the one of
    // this terminal has it as its standard input.
    std::error_code unreadable;
    const std::string proc = "/proc/" + std::to_string(pid);
    if (std::filesystem::read_symlink(proc + "/fd/0", unreadable) != tty_) continue;
    // The wait is a read(2) of the reply from wine's server (system call 0
    // on x86-64), and no other read has been made a moment later.
    const auto reading = [&] {
      const std::string call = ReadFile(proc + "/syscall");
      return call.rfind("0 ", 0) == 0;
    };
    const auto reads = [&] {
      const std::string io = ReadFile(proc + "/io");
      const std::size_t at = io.find("syscr:");
      return at == std::string::npos ? std::string() : io.substr(at, io.find('\n', at) - at);
    };
    if (!reading()) continue;
    const std::string before = reads();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (reading() && !before.empty() && reads() == before) return true;
  }
  return false;
}

std::string WineTerminal::Tmux(const std::string& arguments) const {
  return Shell("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

// Sent as hex so that tmux takes no text for a key name: "\x1b[D" becomes " 1b 5b 44".
void WineTerminal::Type(const std::string& bytes) const {
  std::string hex;
  char byte[4];
  for (const char c : bytes) {
    std::snprintf(byte, sizeof byte, " %02x", static_cast<unsigned char>(c));
    hex += byte;
  }
  Tmux("send-keys -H" + hex);
}

std::string WineTerminal::Screen() const { return Tmux("capture-pane -p"); }

std::string WineTerminal::ColouredScreen() const { return Tmux("capture-pane -p -e"); }

// Rows count from 1. Trailing blanks are dropped, so "Piles: ? " compares as "Piles: ?", and a row
// past the end is "".
std::string WineTerminal::Row(int row) const {
  std::istringstream lines(Screen());
  std::string line;
  for (int i = 1; i <= row; ++i) {
    if (!std::getline(lines, line)) return "";
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Rows are compared from the top and those below the list are not looked at; column and row are
// the cursor's.
bool WineTerminal::WaitForScreen(const std::vector<std::string>& rows, int column,
                                 int row) const {
  return WaitUntil([&] {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (Row(static_cast<int>(i) + 1) != rows[i]) return false;
    }
    return Cursor() == std::make_pair(column, row);
  });
}

std::pair<int, int> WineTerminal::Cursor() const {
  int column = 0;
  int row = 0;
  std::istringstream(Tmux("display -p '#{cursor_x} #{cursor_y}'")) >> column >> row;
  // tmux counts from 0, so its "9 0" is column 10, row 1 here.
  return {column + 1, row + 1};
}

std::optional<int> WineTerminal::Status() const {
  const std::string status = ReadFile(Path("status"));
  if (status.empty()) return std::nullopt;
  return std::stoi(status);
}

}  // namespace korv::windows
