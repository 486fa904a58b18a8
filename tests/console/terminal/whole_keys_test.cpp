// A terminal whose keys come whole, one key event at a time (the browser
// page's): an Esc that comes alone is the Esc key at once, and the key after
// it, however soon it came, is a key of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/display.hpp"
#include "console/keys.hpp"
#include "console/terminal/presenter.hpp"
#include "console/terminal/terminal_link.hpp"

namespace korv::terminal {
namespace {

// The keys, each as its own read; the clock never moves, so no wait passes.
class KeyEventLink : public TerminalLink {
 public:
  explicit KeyEventLink(bool whole) : whole_(whole) {}
  std::deque<std::string> events;

  bool HasScreen() const override { return true; }
  bool HasKeyboard() const override { return true; }
  void Take(std::string_view) override {}
  void UpdateRestoreBytes(std::string_view) override {}
  void GiveBack() override {}
  bool OutlivesRun() const override { return false; }
  bool KeysComeWhole() const override { return whole_; }
  void Send(std::string_view) override {}
  int Receive(char* buffer, int capacity, int) override {
    if (events.empty()) return -1;
    const std::string event = events.front();
    events.pop_front();
    const int n = std::min(capacity, static_cast<int>(event.size()));
    event.copy(buffer, static_cast<std::size_t>(n));
    return n;
  }
  void DiscardInput() override { events.clear(); }
  bool WindowSize(int& rows, int& columns) override {
    rows = 25;
    columns = 80;
    return true;
  }
  LinkEvents TakeEvents() override { return {}; }

 private:
  bool whole_;
};

const auto kStill = [] { return std::chrono::steady_clock::time_point{}; };

TEST(WholeKeys, AnEscAloneIsTheEscKeyAndTheNextKeyIsItsOwn) {
  struct Case {
    std::deque<std::string> events;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {{"\x1b", "7"}, {Key{27, scan::kEsc}, Key{'7', 0x08}}},
      {{"\x1b", "\x1b", "1"}, {Key{27, scan::kEsc}, Key{27, scan::kEsc}, Key{'1', 0x02}}},
      {{"\x1b", "\x1b[D"}, {Key{27, scan::kEsc}, Key{0, scan::kLeft}}},
      // A sequence in one event is still the one key it names.
      {{"\x1b[D", "\x1b"}, {Key{0, scan::kLeft}, Key{27, scan::kEsc}}},
  };
  for (const Case& c : cases) {
    Display grid(DisplayMode{});
    KeyEventLink link(true);
    link.events = c.events;
    TerminalPresenter presenter(grid, link, TerminalKind{.utf8 = true}, kStill);
    for (const Key& expected : c.keys) EXPECT_EQ(presenter.ReadKey(), expected);
    presenter.Restore();
  }
}

TEST(WholeKeys, ATerminalOfBytesStillWaitsToTellAnEscFromASequence) {
  Display grid(DisplayMode{});
  KeyEventLink link(false);
  link.events = {"\x1b", "7"};
  TerminalPresenter presenter(grid, link, TerminalKind{.utf8 = true}, kStill);
  // Without the wait passing, Esc and 7 read as one key, Alt-7.
  EXPECT_EQ(presenter.ReadKey(), (Key{0, static_cast<std::uint8_t>(scan::kAlt1 + 6)}));
  presenter.Restore();
}

}  // namespace
}  // namespace korv::terminal
