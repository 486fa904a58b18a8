// The terminal's key decoder on any bytes, arriving in pieces of any size: it
// never crashes, every call either gives a key or waits for more bytes (so
// reading keys always ends), a decoded key takes at least one byte, and once
// the Esc wait is over nothing but the start of an unfinished sequence stays held.
//
// Input: one byte choosing UTF-8 (bit 0), then pieces: a length byte and that
// many bytes of terminal input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/terminal/key_decoder.hpp"

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "key_decoder_fuzz: %s\n", what);
  std::abort();
}

// Takes every key the decoder can give now; keysLeft is how many the bytes fed so far allow.
void Drain(korv::terminal::KeyDecoder& decoder, bool escapeWaitOver, std::size_t& keysLeft) {
  while (decoder.Next(escapeWaitOver)) {
    if (keysLeft == 0) Finding("more keys than bytes");
    --keysLeft;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  korv::terminal::KeyDecoder decoder((data[0] & 1) != 0);
  std::size_t keysLeft = 0;  // no more keys than bytes fed
  std::size_t at = 1;
  while (at < size) {
    const std::size_t length = data[at++] % 32;
    const std::size_t piece = length < size - at ? length : size - at;
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + at), piece));
    keysLeft += piece;
    at += piece;
    Drain(decoder, false, keysLeft);
    // The caller waits for the rest of a sequence only after a bare Esc.
    if (decoder.HoldsBareEscape()) Drain(decoder, true, keysLeft);
  }
  Drain(decoder, true, keysLeft);
  if (decoder.HoldsBareEscape()) Finding("a bare Esc is still held after the wait");
  return 0;
}
