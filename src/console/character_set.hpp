// The PC character set: the glyph of every code 0 to 255 as a Unicode code
// point, the way back for typed characters, and the UTF-8 forms in which
// terminals send and show them. Every edition draws and reads through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korv {

// The glyph of a code, with the graphic symbols of 1 to 31 and 127; code 0 is
// a blank, as the PC shows it. Every glyph lies in the Basic Multilingual
// Plane, so one UTF-16 unit holds it.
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

// What the front of some bytes holds as UTF-8.
struct Utf8Step {
  enum Kind {
    kCharacter,   // a whole, well-formed character of `length` bytes
    kBroken,      // `length` bytes that start no character, or a broken one up
                  // to (not including) the byte that breaks it
    kIncomplete,  // the well-formed start of a character whose rest has not come
  } kind = kIncomplete;
  char32_t character = 0;
  std::size_t length = 0;
};
// bytes: not empty. Overlong forms, surrogates and what lies past U+10FFFF
// are broken.
Utf8Step DecodeUtf8(std::string_view bytes);

}  // namespace korv
