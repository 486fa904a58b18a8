// The line editor on any key sequence, line after line as the number input
// asks for them: whenever the editor waits for a key, the text holds at most
// 255 characters, the cursor index lies inside it and the screen cursor on the
// grid; no cell is ever written outside the grid.
//
// Input: one byte choosing the screen (bits 0-1) and whether the keys count as
// typed ahead (bit 2), then two bytes per key: character code and scan code.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/console.hpp"
#include "console/display.hpp"
#include "console/keyboard.hpp"
#include "runtime/faults.hpp"
#include "support/memory_system.hpp"

namespace {

using korv::Console;
using korv::Key;
using korv::Display;

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "line_editor_fuzz: %s\n", what);
  std::abort();
}

struct KeysRanOut {};

class FuzzKeyboard : public korv::Keyboard {
 public:
  FuzzKeyboard(const std::uint8_t* keys, std::size_t size, bool typedAhead)
      : keys_(keys), size_(size), typedAhead_(typedAhead) {}

  void Watch(const Console& console, Display& display) {
    console_ = &console;
    display_ = &display;
  }

  bool KeyWaiting() override {
    Check();
    return typedAhead_ && position_ + 2 <= size_;
  }
  Key ReadKey() override {
    Check();
    if (position_ + 2 > size_) throw KeysRanOut{};
    const Key key{keys_[position_], keys_[position_ + 1]};
    position_ += 2;
    return key;
  }

 private:
  // The editor asks for keys only between its changes, so every state it
  // leaves behind is seen here.
  void Check() {
    const korv::LineBuffer& line = console_->line;
    if (line.length < 0 || line.length > korv::kLineCapacity) Finding("text longer than 255");
    if (line.cursor < 0 || line.cursor > line.length) Finding("cursor outside the text");
    const korv::CursorState cursor = display_->Cursor();
    if (cursor.row < 1 || cursor.row > display_->Rows() || cursor.column < 1 ||
        cursor.column > display_->Columns()) {
      Finding("screen cursor outside the grid");
    }
  }

  const std::uint8_t* keys_;
  std::size_t size_;
  bool typedAhead_;
  std::size_t position_ = 0;
  const Console* console_ = nullptr;
  Display* display_ = nullptr;
};

constexpr korv::DisplayMode kScreens[] = {{80, 25, true}, {40, 25, true}, {80, 43, true}, {80, 50, true}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t choice = data[0];
  korv::testing::MemorySystem system("", true, true);
  Display display(kScreens[choice & 3]);
  FuzzKeyboard keyboard(data + 1, size - 1, (choice & 4) != 0);
  Console console(display, keyboard, system);
  keyboard.Watch(console, display);
  korv::StartConsole(console);

  // Prompts of the dialogue's lengths, so that lines start at different columns.
  static constexpr const char* kPrompts[] = {"Piles: ? ", "? ", "Press 1 to stop? "};
  try {
    for (int asked = 0;; ++asked) {
      korv::WriteItem(console, kPrompts[asked % 3]);
      korv::ReadLine(console);
      if (console.line.length > korv::kLineCapacity) Finding("accepted text longer than 255");
      korv::NewLine(console);
    }
  } catch (const KeysRanOut&) {
  } catch (const korv::RunEnd& end) {
    if (end.code != korv::kCodeBreak) Finding("the editor ended the run other than by a break");
  }
  return 0;
}
