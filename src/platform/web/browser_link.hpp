// The browser page's terminal as the presenter's terminal: the bytes drawn go
// to the page's terminal component, the bytes of its keys come back from it.
// A wait for keys gives the page back its event loop until a key comes or the
// time is up. The page's terminal has 25 rows and the columns the page
// chose for the run, 80 or 40; its keys come as key events, each whole.
#pragma once

#include <string>
#include <string_view>

#include "console/terminal/terminal_link.hpp"

namespace korv::web {

inline constexpr int kPageRows = 25;

class BrowserLink : public terminal::TerminalLink {
 public:
  explicit BrowserLink(int columns) : columns_(columns) {}
  bool HasScreen() const override { return true; }
  bool HasKeyboard() const override { return true; }
  // The page's terminal needs no settings of its own: taking it only keeps
  // the bytes that put it back, which GiveBack sends.
  void Take(std::string_view restoreBytes) override;
  void UpdateRestoreBytes(std::string_view restoreBytes) override { restoreBytes_ = restoreBytes; }
  bool OutlivesRun() const override { return false; }
  bool KeysComeWhole() const override { return true; }
  void GiveBack() override;
  void Send(std::string_view bytes) override;
  int Receive(char* buffer, int capacity, int timeoutMs) override;
  void DiscardInput() override;
  bool WindowSize(int& rows, int& columns) override;
  terminal::LinkEvents TakeEvents() override { return {}; }

 private:
  int columns_;
  std::string restoreBytes_;
  bool taken_ = false;
};

}  // namespace korv::web
