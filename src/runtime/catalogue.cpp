#include "runtime/catalogue.hpp"

#include <cstddef>
#include <cstring>

namespace korv {
namespace {

// The catalogue as it is stored: a 16-bit key, low byte first, then the text and
// a zero byte; the key 0xFFFF closes the list.
constexpr char kCatalogue[] =
    "\x05\x10" "Illegal function call\0"
    "\x06\x10" "Overflow\0"
    "\x0B\x10" "Division by zero\0"
    "\x0D\x10" "Type mismatch\0"
    "\x3E\x10" "Input past end of file\0"
    "\xFF\x10" "Unprintable error\0"
    "\x00\x80" "Redo from start\0"
    "\x07\x80" "Hit any key to return to system\0"
    "\x08\x80" " in \0"
    "\x0B\x80" "module \0"
    "\x0C\x80" " at address \0"
    "\x0D\x80" "*Break*\0"
    "\x00\x98" "Requires DOS 2.10 or later\0"
    "\xFF\xFF";

// Runs through the list in order and takes the first entry whose key matches.
const char* Find(std::uint16_t key) {
  std::size_t at = 0;
  for (;;) {
    const auto low = static_cast<unsigned char>(kCatalogue[at]);
    const auto high = static_cast<unsigned char>(kCatalogue[at + 1]);
    const auto entryKey = static_cast<std::uint16_t>(low | (high << 8));
    if (entryKey == 0xFFFF) return nullptr;
    const char* text = &kCatalogue[at + 2];
    if (entryKey == key) return text;
    at += 2 + std::strlen(text) + 1;
  }
}

}  // namespace

std::string_view CatalogueText(std::uint16_t key) {
  const char* text = Find(key);
  if (text == nullptr) text = Find(kKeyUnprintable);
  return text;
}

std::string_view FaultText(std::uint16_t code) {
  return CatalogueText(code < 0x100 ? static_cast<std::uint16_t>(0x1000 + code) : code);
}

}  // namespace korv
