// The operating system of the browser page: both standard streams are the
// console (the page's terminal), and standard output carries only the bell.
#pragma once

#include "console/terminal/presenter.hpp"
#include "runtime/system.hpp"

namespace korv::web {

class BrowserSystem : public System {
 public:
  explicit BrowserSystem(terminal::TerminalPresenter& presenter) : presenter_(presenter) {}

  bool IsConsole(int) override { return true; }
  void Write(std::string_view bytes) override;
  // Standard input is the keyboard, so nothing reads it as a stream.
  int ReadByte() override { return kEndOfInput; }
  // Standard input is never redirected: the keys are the presenter's.
  void FlushKeyboard() override {}
  // The screen shows before the pause, so the texts are read during it.
  void Pause() override;

 private:
  terminal::TerminalPresenter& presenter_;
};

}  // namespace korv::web
