// The program in a browser page: the page's terminal is the console, drawn
// by the same presenter as a real terminal, with the PC colours exactly. The
// page calls korv_run once per run, each in a fresh instance of the module.
#include <emscripten.h>

#include "app/run.hpp"
#include "console/display.hpp"
#include "console/terminal/presenter.hpp"
#include "console/terminal/terminal_kind.hpp"
#include "platform/web/browser_link.hpp"
#include "platform/web/browser_system.hpp"

namespace {

// The page's terminal: UTF-8, 24-bit colours, erasing in the colours set.
constexpr korv::terminal::TerminalKind kPageTerminal{
    .utf8 = true, .trueColour = true, .linuxConsole = false, .backgroundErase = true};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int korv_run() {
  using namespace korv;
  Display grid(DisplayMode{.columns = web::kPageColumns, .rows = web::kPageRows});
  web::BrowserLink link;
  terminal::TerminalPresenter presenter(grid, link, kPageTerminal);
  web::BrowserSystem system(presenter);
  const int status = RunProgram(system, grid, presenter);
  // The last picture stays on the page's terminal; its modes are given back.
  presenter.Restore();
  return status;
}
