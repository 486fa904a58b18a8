// The number form: the exact decimal value of a single, rounded first to 16
// significant digits and then to 7, both times with halves going up, written
// plainly or with a decimal exponent.
//
// The exact value m * 2^q is scaled by a power of ten in fixed-width integer
// arithmetic (at most 192 bits), so no digit is ever approximated and nothing
// is allocated beyond the short result text.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/number_text.hpp"

namespace korv {
namespace {

__extension__ typedef unsigned __int128 U128;

constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000ULL;
constexpr std::uint64_t kTenTo16 = 10 * kTenTo15;
constexpr std::uint64_t kTenTo7 = 10'000'000ULL;

// 5^55 is the largest power of five below 2^128.
constexpr int kLargestPowerOfFive = 55;

constexpr std::array<U128, kLargestPowerOfFive + 1> MakePowersOfFive() {
  std::array<U128, kLargestPowerOfFive + 1> powers{};
  powers[0] = 1;
  for (int i = 1; i <= kLargestPowerOfFive; ++i) powers[i] = powers[i - 1] * 5;
  return powers;
}
constexpr std::array<U128, kLargestPowerOfFive + 1> kPowersOfFive = MakePowersOfFive();

// A 192-bit unsigned integer, least significant word first.
struct Wide {
  std::array<std::uint64_t, 3> words{};
};

Wide Multiply(U128 a, std::uint64_t b) {
  const U128 lowProduct = static_cast<U128>(static_cast<std::uint64_t>(a)) * b;
  const U128 highProduct = static_cast<U128>(static_cast<std::uint64_t>(a >> 64)) * b;
  const U128 middle = (lowProduct >> 64) + static_cast<std::uint64_t>(highProduct);
  Wide product;
  product.words[0] = static_cast<std::uint64_t>(lowProduct);
  product.words[1] = static_cast<std::uint64_t>(middle);
  product.words[2] = static_cast<std::uint64_t>(highProduct >> 64) + static_cast<std::uint64_t>(middle >> 64);
  return product;
}

// The value shifted right by `shift` bits (0 to 191), where the caller knows
// the result fits in 64 bits.
std::uint64_t ShiftRight(const Wide& value, int shift) {
  const int word = shift / 64;
  const int bit = shift % 64;
  const std::uint64_t next = word + 1 < 3 ? value.words[word + 1] : 0;
  std::uint64_t result = value.words[word] >> bit;
  if (bit != 0) result |= next << (64 - bit);
  return result;
}

// floor(m * 2^p * 10^k) for a value whose scaled result lies below 2^64.
// For k below zero the caller guarantees p >= -k, so that 10^-k = 5^-k * 2^-k
// leaves a whole numerator over a power of five.
std::uint64_t ScaledFloor(std::uint32_t m, int p, int k) {
  if (k < 0) {
    const int j = -k;
    const U128 numerator = static_cast<U128>(m) << (p - j);
    return static_cast<std::uint64_t>(numerator / static_cast<std::uint64_t>(kPowersOfFive[j]));
  }
  // m * 5^k needs up to 24 + 140 bits; 5^k beyond the table is split off as a
  // small factor on m.
  const int tablePart = k < kLargestPowerOfFive ? k : kLargestPowerOfFive;
  const std::uint64_t smallFactor = m * static_cast<std::uint64_t>(kPowersOfFive[k - tablePart]);
  const Wide product = Multiply(kPowersOfFive[tablePart], smallFactor);
  const int shift = p + k;
  if (shift >= 0) return product.words[0] << shift;
  return ShiftRight(product, -shift);
}

// The power of ten just above 2^(t-1), as an exponent: floor((t-1) * log10 2) + 1,
// with log10 2 taken as 78913 / 2^18, exact over the range of singles.
int DecimalExponentOfPowerOfTwo(int t) { return ((t - 1) * 78913 >> 18) + 1; }

int DigitCount(std::uint32_t value) {
  int count = 1;
  while (value >= 10) {
    value /= 10;
    ++count;
  }
  return count;
}

// The sign character and the digits of a whole number from 1 to 10^7 - 1;
// the length. (The usual ones, below 100 and not negative, are written by
// FormatNumberInto before.)
int WholeNumberText(bool negative, std::uint32_t whole, char* text) {
  text[0] = negative ? '-' : ' ';
  char digits[7];
  int count = 0;
  for (; whole != 0; whole /= 10) digits[count++] = static_cast<char>('0' + whole % 10);
  for (int i = 0; i < count; ++i) text[1 + i] = digits[count - 1 - i];
  return 1 + count;
}

int ScaledNumberText(bool negative, std::uint32_t m, int q, char* text);

}  // namespace

// Callers pass finite values: no computation of the system makes an infinity
// or a NaN (such a pattern is read as if its exponent field were finite).
std::string FormatNumber(Single value) {
  char text[kNumberTextCapacity];
  return std::string(text, static_cast<std::size_t>(FormatNumberInto(value, text)));
}

int FormatAnyNumberInto(Single value, char* text) {
  // The builtin, not std::bit_cast: the WebAssembly toolchain's library lacks it.
  const std::uint32_t bits = __builtin_bit_cast(std::uint32_t, value);
  const bool negative = (bits >> 31) != 0;
  const int exponentField = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t m = bits & 0x7FFFFF;
  if (exponentField == 0 && m == 0) {
    text[0] = ' ';
    text[1] = '0';
    return 2;
  }
  int q = -149;
  if (exponentField != 0) {
    m |= 0x800000;
    q = exponentField - 150;
  }

  // A whole number of at most seven digits is its digits. (With q above 0
  // the value is 2^24 or more; with q at -24 or below it is less than 1.)
  if (q <= 0 && q > -24 && (m & ((std::uint32_t{1} << -q) - 1)) == 0 && (m >> -q) < kTenTo7) {
    return WholeNumberText(negative, m >> -q, text);
  }
  return ScaledNumberText(negative, m, q, text);
}

namespace {

// The value m * 2^q, not 0, by its exact decimal expansion.
[[gnu::noinline]] int ScaledNumberText(bool negative, std::uint32_t m, int q, char* text) {
  // 2^(t-1) <= magnitude < 2^t; the decimal exponent is the estimate or one more.
  const int t = std::bit_width(m) + q;
  int exponent = DecimalExponentOfPowerOfTwo(t);

  // Twice the magnitude scaled to 16 digits before the point: its lowest bit
  // tells whether the remainder reaches one half.
  std::uint64_t twiceScaled = ScaledFloor(m, q + 1, 16 - exponent);
  if (twiceScaled >= 2 * kTenTo16) {
    twiceScaled /= 10;  // floor of a floor over 10 is the floor over 10
    ++exponent;
  }
  std::uint64_t sixteen = (twiceScaled + 1) >> 1;
  if (sixteen == kTenTo16) {
    sixteen = kTenTo15;
    ++exponent;
  }

  // Seven digits from the sixteen, the eighth deciding.
  std::uint32_t seven = static_cast<std::uint32_t>(sixteen / 1'000'000'000ULL);
  if ((sixteen / 100'000'000ULL) % 10 >= 5) ++seven;
  if (seven == kTenTo7) {
    seven = kTenTo7 / 10;
    ++exponent;
  }
  while (seven % 10 == 0) seven /= 10;

  char digits[8];
  const int n = DigitCount(seven);
  for (int i = n - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + seven % 10);
    seven /= 10;
  }

  int length = 0;
  text[length++] = negative ? '-' : ' ';
  const int lastDigitPower = exponent - n;
  const bool plain = lastDigitPower >= -7 && lastDigitPower <= 7 && exponent <= 7;
  if (plain) {
    if (exponent <= 0) {
      text[length++] = '.';
      for (int i = 0; i < -exponent; ++i) text[length++] = '0';
      std::memcpy(text + length, digits, n);
      length += n;
    } else if (exponent >= n) {
      std::memcpy(text + length, digits, n);
      length += n;
      for (int i = 0; i < exponent - n; ++i) text[length++] = '0';
    } else {
      std::memcpy(text + length, digits, exponent);
      length += exponent;
      text[length++] = '.';
      std::memcpy(text + length, digits + exponent, n - exponent);
      length += n - exponent;
    }
  } else {
    text[length++] = digits[0];
    if (n > 1) {
      text[length++] = '.';
      std::memcpy(text + length, digits + 1, n - 1);
      length += n - 1;
    }
    const int shown = exponent - 1;
    const int shownMagnitude = shown < 0 ? -shown : shown;
    text[length++] = 'E';
    text[length++] = shown < 0 ? '-' : '+';
    text[length++] = static_cast<char>('0' + shownMagnitude / 10);
    text[length++] = static_cast<char>('0' + shownMagnitude % 10);
  }
  return length;
}

}  // namespace

}  // namespace korv
