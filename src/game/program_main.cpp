#include "console/memory_display.hpp"
#include "game/program.hpp"
#include "numeric/system_posix.hpp"

namespace korv {
namespace {

// Until the terminal provider is in, the screen is kept in memory only.
class NoKeyboard : public Keyboard {
 public:
  bool KeyWaiting() override { return false; }
  Key ReadKey() override { return Key{3, 0x2E}; }
};

}  // namespace

int RunProgram() {
  PosixSystem system;
  MemoryDisplay display;
  NoKeyboard keyboard;
  return RunProgram(system, display, keyboard);
}

}  // namespace korv
