#include "platform/web/browser_system.hpp"

#include <emscripten.h>

#include "platform/web/page_bridge.hpp"

namespace korv::web {

namespace {
// The pause before the key wait of an end, as on the terminal.
constexpr unsigned kPauseMs = 200;
}  // namespace

void BrowserSystem::Write(std::string_view bytes) {
  if (!bytes.empty()) korv_page_output(bytes.data(), static_cast<int>(bytes.size()));
}

void BrowserSystem::Pause() {
  presenter_.Present();
  emscripten_sleep(kPauseMs);
}

}  // namespace korv::web
