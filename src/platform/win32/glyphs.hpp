// The PC character set on the console: the glyph of every code as the system
// gives it for code page 437 with its glyph characters, so that the codes 1
// to 31 and 127 show as their symbols and not as controls.
#pragma once

#include <cstdint>

namespace korv::win32 {

// The glyph of a code; code 0 shows as a blank, as on the PC.
wchar_t GlyphOf(std::uint8_t code);

}  // namespace korv::win32
