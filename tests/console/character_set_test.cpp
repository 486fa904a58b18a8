/*
 * Checks the IBM437 table in both directions, code to glyph and typed character to code, and the
 * UTF-8 encoder and decoder that go with it. Codes from 32 up, except 127, are compared with iconv
 * where it is present and knows the set; fixed tables cover the control codes and a sample of the
 * upper half without it. The iconv comparison passes through AppendUtf8, so a mistake in the
 * encoder can fail it as well as one in the table.
 */
#include "console/character_set.hpp"

#include <gtest/gtest.h>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define KORV_HAVE_ICONV 1
#endif

#include <string>
#include <string_view>

namespace korv {
namespace {

// The C library's own IBM437 table, as the published mapping of the codes
// 32 to 126 and 128 to 255 (it maps the low codes to control characters).
std::string LibraryUtf8Of([[maybe_unused]] unsigned char code) {
#ifdef KORV_HAVE_ICONV
  iconv_t converter = iconv_open("UTF-8", "IBM437");
  // iconv_open reports a missing converter as -1 cast to iconv_t; the empty string returned for it
  // is what the first test looks for to skip itself.
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  char in[1] = {static_cast<char>(code)};
  char out[8] = {};
  char* inPointer = in;
  char* outPointer = out;
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) return {};
  // iconv lowers outLeft by the bytes it wrote: a three-byte glyph takes it from 8 to 5, and the
  // first 3 bytes of out are kept.
  return std::string(out, sizeof out - outLeft);
#else
  return {};  // (the Windows build compares with the system's table instead)
#endif
}

std::string Utf8(char32_t glyph) {
  std::string text;
  AppendUtf8(text, glyph);
  return text;
}

TEST(CharacterSet, PrintableCodesMatchTheLibrarysIbm437Table) {
  if (LibraryUtf8Of('A').empty()) GTEST_SKIP() << "the C library has no IBM437 converter";
  for (int code = 32; code < 256; ++code) {
    // The library has the control character DEL here, while GlyphOf gives the graphic U+2302,
    // which the next test checks.
    if (code == 127) continue;
    EXPECT_EQ(Utf8(GlyphOf(static_cast<std::uint8_t>(code))), LibraryUtf8Of(static_cast<unsigned char>(code)))
        << "code " << code;
  }
}

TEST(CharacterSet, ControlCodesShowTheirGraphicSymbols) {
  struct Case {
    std::uint8_t code;
    char32_t glyph;
  };
  const Case cases[] = {{0, U' '},       {1, U'\u263A'}, {2, U'\u263B'}, {3, U'\u2665'},
                        {7, U'\u2022'},  {8, U'\u25D8'}, {9, U'\u25CB'}, {10, U'\u25D9'},
                        {13, U'\u266A'}, {15, U'\u263C'}, {19, U'\u203C'}, {20, U'\u00B6'},
                        {21, U'\u00A7'}, {24, U'\u2191'}, {27, U'\u2190'}, {28, U'\u221F'},
                        {31, U'\u25BC'}, {127, U'\u2302'}};
  for (const Case& c : cases) EXPECT_EQ(GlyphOf(c.code), c.glyph) << int(c.code);
}

TEST(CharacterSet, SpotChecksOfTheUpperHalf) {
  EXPECT_EQ(GlyphOf(0x80), U'\u00C7');
  EXPECT_EQ(GlyphOf(0x9E), U'\u20A7');
  EXPECT_EQ(GlyphOf(0xB3), U'\u2502');
  EXPECT_EQ(GlyphOf(0xC4), U'\u2500');
  EXPECT_EQ(GlyphOf(0xDB), U'\u2588');
  EXPECT_EQ(GlyphOf(0xDC), U'\u2584');
  EXPECT_EQ(GlyphOf(0xE1), U'\u00DF');
  EXPECT_EQ(GlyphOf(0xE6), U'\u00B5');
  EXPECT_EQ(GlyphOf(0xFD), U'\u00B2');
  EXPECT_EQ(GlyphOf(0xFF), U'\u00A0');
}

TEST(CharacterSet, TypedCharactersMapBackWhereTheSetHasThem) {
  EXPECT_EQ(CodeOfCharacter(U'a'), 'a');
  EXPECT_EQ(CodeOfCharacter(U'\u00E9'), 0x82);
  EXPECT_EQ(CodeOfCharacter(U'\u2500'), 0xC4);
  EXPECT_EQ(CodeOfCharacter(U'\u00B2'), 0xFD);
  EXPECT_EQ(CodeOfCharacter(U'\u20AC'), std::nullopt);  // the euro sign is not in the set
  EXPECT_EQ(CodeOfCharacter(U'\u266A'), std::nullopt);  // typed, code 13 would be Enter
  EXPECT_EQ(CodeOfCharacter(U'\u007F'), std::nullopt);
  // The round trip also proves that no two upper codes share a glyph, as one of them would then
  // come back as the other.
  for (int code = 128; code < 256; ++code) {
    EXPECT_EQ(CodeOfCharacter(GlyphOf(static_cast<std::uint8_t>(code))), code);
  }
}

TEST(CharacterSet, Utf8FormsOfEveryLength) {
  EXPECT_EQ(Utf8(U'A'), "A");
  // 0xE9 splits into the bits 00011 and 101001, which give 0xC0 + 0x03 and 0x80 + 0x29.
  EXPECT_EQ(Utf8(U'\u00E9'), "\xC3\xA9");
  EXPECT_EQ(Utf8(U'\u2665'), "\xE2\x99\xA5");
  EXPECT_EQ(Utf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

TEST(CharacterSet, Utf8IsReadAsCharactersBrokenFormsAndStarts) {
  struct Case {
    std::string_view bytes;
    Utf8Step::Kind kind;
    char32_t character;
    // For a broken form, the bytes to step over before decoding starts anew: the ones that could
    // still have begun a valid form. E2 99 before "A" gives 2, but E0 80 gives 1, since no valid
    // form begins with E0 80.
    std::size_t length;
  };
  // The literal before "A" is split because a hex escape takes in every hex digit after it, and A
  // is one.
  const Case cases[] = {
      {"A", Utf8Step::kCharacter, U'A', 1},
      {"\xC3\xA9x", Utf8Step::kCharacter, U'\u00E9', 2},
      {"\xE2\x99\xA5", Utf8Step::kCharacter, U'\u2665', 3},
      {"\xF4\x8F\xBF\xBF", Utf8Step::kCharacter, U'\U0010FFFF', 4},
      {"\xE2\x99", Utf8Step::kIncomplete, 0, 2},  // the rest has not come
      {"\xF0", Utf8Step::kIncomplete, 0, 1},
      {"\x80", Utf8Step::kBroken, 0, 1},           // a continuation alone
      {"\xC0\xB1", Utf8Step::kBroken, 0, 1},      // the overlong forms of "1"
      {"\xE0\x80\xB1", Utf8Step::kBroken, 0, 1},
      {"\xED\xA0\x80", Utf8Step::kBroken, 0, 1},  // a surrogate
      {"\xF4\x90\x80\x80", Utf8Step::kBroken, 0, 1},  // past U+10FFFF
      {"\xE2\x99" "A", Utf8Step::kBroken, 0, 2},  // broken off: "A" starts anew
      {"\xFF", Utf8Step::kBroken, 0, 1},
  };
  for (const Case& c : cases) {
    const Utf8Step step = DecodeUtf8(c.bytes);
    EXPECT_EQ(step.kind, c.kind) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(step.length, c.length) << testing::PrintToString(std::string(c.bytes));
    // The character is compared for whole characters only; the 0 in the other rows is a filler.
    if (c.kind == Utf8Step::kCharacter) {
      EXPECT_EQ(step.character, c.character);
    }
  }
}

}  // namespace
}  // namespace korv
