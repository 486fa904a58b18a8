// The program in a browser page: the page's terminal is the console, drawn
// by the same presenter as a real terminal, with the PC colours exactly. The
// page calls korv_run once per run, each in a fresh instance of the module,
// with the columns it chose for the run: 80, or 40 where 80 would be too
// small to read. The screen mode follows them as a terminal's window size.
// The page's panel gets the explanation of each position korv advises on.
#include <emscripten.h>

#include <span>
#include <string>
#include <vector>

#include "app/run.hpp"
#include "console/display.hpp"
#include "console/screen_mode.hpp"
#include "console/terminal/presenter.hpp"
#include "console/terminal/terminal_kind.hpp"
#include "explain/explain_json.hpp"
#include "platform/web/page_bridge.hpp"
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
  // The page's panel explains each position korv advises on, from the same
  // analysis the advice came from.
  const AdviceWatch explain = [](std::span<const int> piles) {
    const std::string json = explain::ExplainJson(std::vector<int>(piles.begin(), piles.end()));
    korv_page_explained(json.data(), static_cast<int>(json.size()));
  };
  const int status = RunProgram(system, grid, presenter, kThisSystem, explain);
  // The last picture stays on the page's terminal; its modes are given back.
  presenter.Restore();
  return status;
}

// The explanation of a position the page was given as text ("3,4,5", the
// address's form): its JSON, or an object that names the refusal. The text
// stays the module's until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* korv_explain_text(const char* text) {
  static std::string json;
  json = korv::explain::ExplainJsonOfText(text);
  return json.c_str();
}
