// The terminal's key decoder on any bytes, arriving in pieces of any size: it
// never crashes, every call either gives a key or waits for more bytes (so
// reading keys always ends), a decoded key takes at least one byte, and once
// the Esc wait is over nothing but the start of an unfinished sequence stays held.
//
// With UTF-8 on, the characters it gives (the keys with scan code 0) are
// exactly the well-formed UTF-8 characters of the input that the PC set has,
// in order: an overlong form, a surrogate, a truncated or broken sequence is
// never a character. A byte of 128 or more is never part of an escape
// sequence, so this holds whatever else the input holds.
//
// Input: one byte choosing UTF-8 (bit 0), then pieces: a length byte and that
// many bytes of terminal input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/character_set.hpp"
#include "console/terminal/key_decoder.hpp"

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "key_decoder_fuzz: %s\n", what);
  std::abort();
}

// Takes every key the decoder can give now; keysLeft is how many the bytes fed so far allow.
void Drain(korv::terminal::KeyDecoder& decoder, bool escapeWaitOver, std::size_t& keysLeft,
           std::vector<std::uint8_t>& characters) {
  while (const auto key = decoder.Next(escapeWaitOver)) {
    if (keysLeft == 0) Finding("more keys than bytes");
    --keysLeft;
    if (key->scan == 0) characters.push_back(key->code);
  }
}

// The PC characters of the well-formed UTF-8 characters in the bytes, by the
// table of well-formed byte sequences of the Unicode standard. An unfinished
// character at the end is not one yet.
std::vector<std::uint8_t> WellFormedCharacters(std::string_view bytes) {
  std::vector<std::uint8_t> codes;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[at]);
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead < 0x80) { ++at; continue; }
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) { length = 3; low = 0xA0; }
    else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) length = 3;
    else if (lead == 0xED) { length = 3; high = 0x9F; }
    else if (lead == 0xF0) { length = 4; low = 0x90; }
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) { length = 4; high = 0x8F; }
    if (length == 0) { ++at; continue; }
    char32_t character = lead & (0x7F >> length);
    std::size_t i = 1;
    for (; i < length && at + i < bytes.size(); ++i) {
      const auto next = static_cast<std::uint8_t>(bytes[at + i]);
      const std::uint8_t from = i == 1 ? low : 0x80;
      const std::uint8_t to = i == 1 ? high : 0xBF;
      if (next < from || next > to) break;
      character = (character << 6) | (next & 0x3F);
    }
    if (i == length) {
      if (const auto code = korv::CodeOfCharacter(character)) codes.push_back(*code);
    } else if (at + i >= bytes.size()) {
      break;  // unfinished
    }
    at += i;
  }
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  korv::terminal::KeyDecoder decoder(utf8);
  std::size_t keysLeft = 0;  // no more keys than bytes fed
  std::vector<std::uint8_t> characters;
  std::string fed;
  std::size_t at = 1;
  while (at < size) {
    const std::size_t length = data[at++] % 32;
    const std::size_t piece = length < size - at ? length : size - at;
    const std::string_view bytes(reinterpret_cast<const char*>(data + at), piece);
    decoder.Feed(bytes);
    fed.append(bytes);
    keysLeft += piece;
    at += piece;
    Drain(decoder, false, keysLeft, characters);
    // The caller waits for the rest of a sequence only after a bare Esc.
    if (decoder.HoldsBareEscape()) Drain(decoder, true, keysLeft, characters);
  }
  Drain(decoder, true, keysLeft, characters);
  if (decoder.HoldsBareEscape()) Finding("a bare Esc is still held after the wait");
  if (utf8 && characters != WellFormedCharacters(fed)) {
    Finding("the characters are not the well-formed UTF-8 characters of the input");
  }
  return 0;
}
