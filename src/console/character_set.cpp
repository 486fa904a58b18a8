/*
 * Converts between one-byte character codes, Unicode characters and UTF-8. GlyphOf and
 * CodeOfCharacter read the same high table in opposite directions, while AppendUtf8 and DecodeUtf8
 * handle the byte form. The decoder takes one character or one faulty stretch a call and keeps no
 * state: each Utf8Step tells how many bytes it covers, and the caller decides how far to move on.
 */
#include "console/character_set.hpp"

#include <algorithm>
#include <array>

namespace korv {
namespace {

// Codes 0 to 31 and 127 as their graphic symbols; 32 to 126 are ASCII.
constexpr std::array<char32_t, 32> kLowSymbols = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kHouse = 0x2302;  // code 127

// The index is the code minus 128, and both lookups depend on this order. The remark on a row is
// the hexadecimal code it begins with.
constexpr std::array<char32_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// The length of a UTF-8 sequence from its first byte; 0 for a byte that
// cannot start one.
std::size_t Utf8Length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  // Left over are 80 to BF, which only continue a sequence, C0 and C1, which could only spell
  // ASCII in an overlong form, and F5 to FF, which UTF-8 does not use.
  return 0;
}

// Whether the byte after a lead byte continues a well-formed sequence. The
// narrower ranges after E0, ED, F0 and F4 shut out the overlong forms (E0 80
// B1 is not "1"), the surrogates and what lies past U+10FFFF.
bool GoodSecondByte(std::uint8_t lead, std::uint8_t second) {
  switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return (second & 0xC0) == 0x80;
  }
}

bool GoodContinuation(std::uint8_t lead, std::size_t index, std::uint8_t byte) {
  return index == 1 ? GoodSecondByte(lead, byte) : (byte & 0xC0) == 0x80;
}

}  // namespace

char32_t GlyphOf(std::uint8_t code) {
  if (code < 32) return kLowSymbols[code];
  if (code < 127) return code;
  if (code == 127) return kHouse;
  return kHighGlyphs[code - 128];
}

bool IsBlankGlyph(std::uint8_t code) { return code == 0 || code == ' ' || code == 0xFF; }

// Not a full inverse of GlyphOf: control characters, the symbols of codes 1 to 31 and the house of
// 127 give no value. U+00E9, at index 2 of the high table, gives 130.
std::optional<std::uint8_t> CodeOfCharacter(char32_t character) {
  if (character >= 32 && character < 127) return static_cast<std::uint8_t>(character);
  for (std::size_t i = 0; i < kHighGlyphs.size(); ++i) {
    if (kHighGlyphs[i] == character) return static_cast<std::uint8_t>(128 + i);
  }
  return std::nullopt;
}

// Encodes without checking its input: U+2502 becomes E2 94 82, but a surrogate would become three
// bytes that DecodeUtf8 reports as broken.
void AppendUtf8(std::string& out, char32_t character) {
  const auto put = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (character < 0x80) {
    put(character);
  } else if (character < 0x800) {
    put(0xC0 | (character >> 6));
    put(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    put(0xE0 | (character >> 12));
    put(0x80 | ((character >> 6) & 0x3F));
    put(0x80 | (character & 0x3F));
  } else {
    put(0xF0 | (character >> 18));
    put(0x80 | ((character >> 12) & 0x3F));
    put(0x80 | ((character >> 6) & 0x3F));
    put(0x80 | (character & 0x3F));
  }
}

Utf8Step DecodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return Utf8Step{Utf8Step::kCharacter, lead, 1};
  const std::size_t length = Utf8Length(lead);
  if (length == 0) return Utf8Step{Utf8Step::kBroken, 0, 1};
  const std::size_t held = std::min(bytes.size(), length);
  // Keeps the payload bits of the lead byte: for length 3 the mask is 0x0F, so E2 gives 2, and 94
  // and 82 then shift in six bits each to make 0x2502.
  char32_t character = lead & (0x7F >> length);
  for (std::size_t i = 1; i < held; ++i) {
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    // The length stops short of the offending byte, which may start a character of its own: for E2
    // 41 it is 1, leaving the A to be decoded next.
    if (!GoodContinuation(lead, i, next)) return Utf8Step{Utf8Step::kBroken, 0, i};
    character = (character << 6) | (next & 0x3F);
  }
  // Tested after the loop, so that a cut-off sequence is incomplete only if the bytes held are
  // valid so far: E2 94 is incomplete with length 2, E2 41 is broken.
  if (held < length) return Utf8Step{Utf8Step::kIncomplete, 0, held};
  return Utf8Step{Utf8Step::kCharacter, character, length};
}

}  // namespace korv
