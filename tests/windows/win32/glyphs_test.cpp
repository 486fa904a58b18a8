// korv's own table of the PC character set, which the console is drawn with,
// against the system's code page 437 with its glyph characters: the same
// glyph for every code, but code 0, which the PC shows as a blank.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>

#include "console/character_set.hpp"

namespace korv::win32 {
namespace {

// The code page of the PC character set, as the system knows it.
constexpr UINT kPcCodePage = 437;

TEST(Glyphs, AreTheSystemsCodePage437ForEveryCode) {
  std::array<char, 256> codes{};
  for (std::size_t code = 0; code < codes.size(); ++code) codes[code] = static_cast<char>(code);
  std::array<wchar_t, 256> system{};
  const int converted = MultiByteToWideChar(kPcCodePage, MB_USEGLYPHCHARS, codes.data(),
                                            static_cast<int>(codes.size()), system.data(),
                                            static_cast<int>(system.size()));
  ASSERT_EQ(converted, 256) << "code page " << kPcCodePage << " is not known to the system";
  EXPECT_EQ(GlyphOf(0), U' ');
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(static_cast<unsigned>(GlyphOf(static_cast<std::uint8_t>(code))),
              static_cast<unsigned>(system[static_cast<std::size_t>(code)]))
        << "code " << code;
  }
}

TEST(Glyphs, EveryGlyphIsOneUtf16Unit) {
  for (int code = 0; code < 256; ++code) {
    EXPECT_LT(GlyphOf(static_cast<std::uint8_t>(code)), char32_t{0x10000}) << "code " << code;
  }
}

}  // namespace
}  // namespace korv::win32
