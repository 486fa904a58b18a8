/*
 * Forwards drawn bytes and key requests to the page's functions, and keeps from Take to GiveBack
 * the bytes that put the terminal back.
 */
#include "platform/web/browser_link.hpp"

#include "platform/web/page_bridge.hpp"

namespace korv::web {

void BrowserLink::Take(std::string_view restoreBytes) {
  restoreBytes_ = restoreBytes;
  taken_ = true;
}

void BrowserLink::GiveBack() {
  // Without a Take, or on a second call, the restore bytes are not sent again.
  if (!taken_) return;
  Send(restoreBytes_);
  taken_ = false;
}

void BrowserLink::Send(std::string_view bytes) {
  if (!bytes.empty()) korv_page_send(bytes.data(), static_cast<int>(bytes.size()));
}

int BrowserLink::Receive(char* buffer, int capacity, int timeoutMs) {
  return korv_page_receive(buffer, capacity, timeoutMs);
}

void BrowserLink::DiscardInput() { korv_page_discard_input(); }

bool BrowserLink::WindowSize(int& rows, int& columns) {
  rows = kPageRows;
  columns = columns_;
  return true;
}

}  // namespace korv::web
