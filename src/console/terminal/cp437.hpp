// The PC character set: the glyph of every code 0 to 255 as a Unicode code
// point, and the way back for typed characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korv::terminal {

// The glyph of a code, with the graphic symbols of 1 to 31 and 127; code 0 is
// a blank, as the PC shows it.
char32_t GlyphOf(std::uint8_t code);

// Whether the code shows as an empty cell (0, the space and 255).
bool IsBlankGlyph(std::uint8_t code);

// The code of the PC character set whose glyph is the character, for the
// codes a person can type as a character: 32 to 126 and 128 to 255. The
// symbols of the control codes are left out, since typed they would act as
// Enter, Backspace and the other editing keys.
std::optional<std::uint8_t> CodeOfCharacter(char32_t character);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t character);

}  // namespace korv::terminal
