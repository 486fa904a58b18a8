/*
 * Maps each PC character code to its wide character through a table converted once by the system.
 */
#include "platform/win32/glyphs.hpp"

#include <windows.h>

#include <array>

#include "platform/win32/console_settings.hpp"

namespace korv::win32 {
namespace {

std::array<wchar_t, 256> MakeGlyphs() {
  std::array<char, 256> codes{};
  for (std::size_t code = 0; code < codes.size(); ++code) codes[code] = static_cast<char>(code);
  std::array<wchar_t, 256> glyphs{};
  // Codes the conversion does not fill show as a question mark.
  glyphs.fill(L'?');
  MultiByteToWideChar(kPcCodePage, MB_USEGLYPHCHARS, codes.data(), static_cast<int>(codes.size()),
                      glyphs.data(), static_cast<int>(glyphs.size()));
  glyphs[0] = L' ';
  return glyphs;
}

}  // namespace

wchar_t GlyphOf(std::uint8_t code) {
  // Built at the first call; later calls are a plain lookup, and a std::uint8_t cannot index
  // outside the 256 entries.
  static const std::array<wchar_t, 256> glyphs = MakeGlyphs();
  return glyphs[code];
}

}  // namespace korv::win32
