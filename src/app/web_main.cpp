// The program in a browser page: the page's terminal is the console, drawn
// by the same presenter as a real terminal, with the PC colours exactly. The
// page calls korv_run once per run, each in a fresh instance of the module,
// with the columns it chose for the run: 80, or 40 where 80 would be too
// small to read. The screen mode follows them as a terminal's window size.
#include <emscripten.h>

#include "app/run.hpp"
#include "console/display.hpp"
#include "console/screen_mode.hpp"
#include "console/terminal/presenter.hpp"
#include "console/terminal/terminal_kind.hpp"
#include "platform/web/browser_link.hpp"
#include "platform/web/browser_system.hpp"

namespace {

// The page's terminal: UTF-8, 24-bit colours, erasing in the colours set.
constexpr korv::terminal::TerminalKind kPageTerminal{
    .utf8 = true, .trueColour = true, .linuxConsole = false, .backgroundErase = true};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int korv_run(int columns) {
  using namespace korv;
  Display grid(ModeForWindow(web::kPageRows, columns));
  web::BrowserLink link(columns);
  terminal::TerminalPresenter presenter(grid, link, kPageTerminal);
  web::BrowserSystem system(presenter);
  const int status = RunProgram(system, grid, presenter);
  // The last picture stays on the page's terminal; its modes are given back.
  presenter.Restore();
  return status;
}
