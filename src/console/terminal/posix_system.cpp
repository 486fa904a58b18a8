#include "console/terminal/posix_system.hpp"

#include <cerrno>

#include <unistd.h>

namespace korv::terminal {
namespace {

constexpr std::uint8_t kBell = 7;

void WriteOne(std::uint8_t byte) {
  while (write(STDOUT_FILENO, &byte, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace

PosixSystem::PosixSystem(TerminalConsole& terminal)
    : terminal_(terminal),
      inputIsTerminal_(isatty(STDIN_FILENO) == 1),
      outputIsTerminal_(isatty(STDOUT_FILENO) == 1) {}

bool PosixSystem::IsConsole(int handle) {
  return handle == kStandardInput ? inputIsTerminal_ : outputIsTerminal_;
}

void PosixSystem::WriteByte(std::uint8_t byte) { WriteOne(byte); }

int PosixSystem::ReadByte() {
  std::uint8_t byte = 0;
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return kEndOfInput;
  }
}

void PosixSystem::ConsoleOut(std::uint8_t byte) {
  // The bell moves nothing; any other text continues at the output position
  // and from then on belongs to the terminal, not to the cells.
  if (outputIsTerminal_ && byte != kBell) terminal_.BeforeDirectOutput();
  WriteOne(byte);
}

}  // namespace korv::terminal
