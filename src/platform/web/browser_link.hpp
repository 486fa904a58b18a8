// The browser page's terminal as the presenter's terminal: the bytes drawn go
// to the page's terminal component, the bytes of its keys come back from it.
// A wait for keys gives the page back its event loop until a key comes or the
// time is up; the page's terminal is always 80 columns by 25 rows.
#pragma once

#include <string>
#include <string_view>

#include "console/terminal/terminal_link.hpp"

namespace korv::web {

inline constexpr int kPageRows = 25;
inline constexpr int kPageColumns = 80;

class BrowserLink : public terminal::TerminalLink {
 public:
  bool HasScreen() const override { return true; }
  bool HasKeyboard() const override { return true; }
  // The page's terminal needs no settings of its own: taking it only keeps
  // the bytes that put it back, which GiveBack sends.
  void Take(std::string_view restoreBytes) override;
  void UpdateRestoreBytes(std::string_view restoreBytes) override { restoreBytes_ = restoreBytes; }
  bool OutlivesRun() const override { return false; }
  void GiveBack() override;
  void Send(std::string_view bytes) override;
  int Receive(char* buffer, int capacity, int timeoutMs) override;
  void DiscardInput() override;
  bool WindowSize(int& rows, int& columns) override;
  terminal::LinkEvents TakeEvents() override { return {}; }

 private:
  std::string restoreBytes_;
  bool taken_ = false;
};

}  // namespace korv::web
