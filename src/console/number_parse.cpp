// The conversion of an accepted line into one single-precision value.
//
// A decimal number is taken as an integer of at most 18 significant digits and
// a power of ten. Its value is rounded three times: to a 64-bit significand,
// then to double precision, then to single precision, each to nearest with
// ties to even. The roundings are done with integers, so that the result does
// not depend on the host's long double or on its library's decimal conversion.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "console/number_text.hpp"

namespace korv {
namespace {

constexpr char kBlank = ' ';
constexpr int kMaxExactDigits = 18;

// Past these powers of ten the result is settled without arithmetic: an
// integer of up to 18 digits times 10^39 is at least 10^39, beyond single
// precision; times 10^-71 it is below 10^-53, under half the smallest single.
constexpr std::int64_t kLargestScaledPower = 38;
constexpr std::int64_t kSmallestScaledPower = -70;
// Exponent digits beyond this are still read but no longer change the value.
constexpr std::int64_t kExponentSaturation = 1'000'000'000;

// ---------------------------------------------------------------------------
// A small unsigned integer of fixed size, enough for 10^70 shifted by 2^64
// (about 300 bits), least significant limb first.

constexpr int kLimbCount = 12;
using Limbs = std::array<std::uint32_t, kLimbCount>;

Limbs FromSmall(std::uint64_t value) {
  Limbs number{};
  number[0] = static_cast<std::uint32_t>(value);
  number[1] = static_cast<std::uint32_t>(value >> 32);
  return number;
}

void MultiplySmall(Limbs& number, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : number) {
    const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
}

void MultiplyByPowerOfTen(Limbs& number, std::int64_t power) {
  for (std::int64_t i = 0; i < power; ++i) MultiplySmall(number, 10);
}

int BitLength(const Limbs& number) {
  for (int i = kLimbCount - 1; i >= 0; --i) {
    if (number[i] != 0) {
      int bits = 32;
      while ((number[i] >> (bits - 1)) == 0) --bits;
      return i * 32 + bits;
    }
  }
  return 0;
}

Limbs ShiftLeft(const Limbs& number, int shift) {
  Limbs shifted{};
  const int limbShift = shift / 32;
  const int bitShift = shift % 32;
  for (int i = kLimbCount - 1; i >= limbShift; --i) {
    std::uint64_t part = static_cast<std::uint64_t>(number[i - limbShift]) << bitShift;
    if (bitShift != 0 && i - limbShift - 1 >= 0) part |= number[i - limbShift - 1] >> (32 - bitShift);
    shifted[i] = static_cast<std::uint32_t>(part);
  }
  return shifted;
}

int Compare(const Limbs& a, const Limbs& b) {
  for (int i = kLimbCount - 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

void Subtract(Limbs& a, const Limbs& b) {
  std::int64_t borrow = 0;
  for (int i = 0; i < kLimbCount; ++i) {
    std::int64_t difference = static_cast<std::int64_t>(a[i]) - b[i] - borrow;
    borrow = difference < 0 ? 1 : 0;
    if (difference < 0) difference += std::int64_t{1} << 32;
    a[i] = static_cast<std::uint32_t>(difference);
  }
}

// The quotient of a division known to be below 2^64, and what remains.
struct Division {
  std::uint64_t quotient = 0;
  Limbs remainder{};
};

Division DivideLimbs(const Limbs& dividend, const Limbs& divisor) {
  Division result;
  result.remainder = dividend;
  for (int bit = 63; bit >= 0; --bit) {
    const Limbs step = ShiftLeft(divisor, bit);
    if (Compare(result.remainder, step) >= 0) {
      Subtract(result.remainder, step);
      result.quotient |= std::uint64_t{1} << bit;
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// The three roundings, each to nearest with ties to even.

// A value significand * 2^exponent.
struct Binary {
  std::uint64_t significand = 0;
  int exponent = 0;
};

// digits * 10^power rounded to a 64-bit significand; digits is not 0 and the
// power lies within the scaled range.
Binary RoundToExtended(std::uint64_t digits, std::int64_t power) {
  if (power == 0) {
    // A whole number is exact: its digits moved up to fill the 64 bits.
    const int shift = std::countl_zero(digits);
    return Binary{digits << shift, -shift};
  }
  Limbs numerator = FromSmall(digits);
  Limbs denominator = FromSmall(1);
  if (power >= 0) {
    MultiplyByPowerOfTen(numerator, power);
  } else {
    MultiplyByPowerOfTen(denominator, -power);
  }
  // The quotient numerator * 2^shift / denominator must fill exactly 64 bits;
  // the estimate from the bit lengths is at most one bit short.
  int shift = 63 - BitLength(numerator) + BitLength(denominator);
  Division division;
  Limbs scaledDenominator;
  for (;;) {
    const Limbs scaledNumerator = shift >= 0 ? ShiftLeft(numerator, shift) : numerator;
    scaledDenominator = shift >= 0 ? denominator : ShiftLeft(denominator, -shift);
    division = DivideLimbs(scaledNumerator, scaledDenominator);
    if ((division.quotient >> 63) != 0) break;
    ++shift;
  }
  Binary extended{division.quotient, -shift};
  const Limbs twiceRemainder = ShiftLeft(division.remainder, 1);
  const int againstHalf = Compare(twiceRemainder, scaledDenominator);
  if (againstHalf > 0 || (againstHalf == 0 && (extended.significand & 1) != 0)) {
    ++extended.significand;
    if (extended.significand == 0) {  // carried out of 64 bits
      extended.significand = std::uint64_t{1} << 63;
      ++extended.exponent;
    }
  }
  return extended;
}

// Drops the low bits of a significand, rounding; dropped lies in 1..63.
Binary DropBits(Binary value, int dropped) {
  const std::uint64_t rest = value.significand & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  Binary rounded{value.significand >> dropped, value.exponent + dropped};
  if (rest > half || (rest == half && (rounded.significand & 1) != 0)) ++rounded.significand;
  return rounded;
}

// The 64-bit significand has its top bit set; double precision keeps 53 bits.
// Every value that reaches here lies well inside the normal double range.
Binary RoundToDouble(Binary extended) { return DropBits(extended, 64 - 53); }

// A double value rounded to single precision, subnormal results included.
Single RoundToSingle(Binary value) {
  const int bits = std::bit_width(value.significand);
  if (bits == 0) return 0.0f;
  const int topExponent = value.exponent + bits - 1;
  // Normal singles keep 24 bits; below 2^-126 the last kept bit is worth 2^-149.
  int dropped = topExponent >= -126 ? bits - 24 : -149 - value.exponent;
  if (dropped >= bits + 1) return 0.0f;  // below half the smallest subnormal
  Binary rounded = dropped > 0 ? DropBits(value, dropped) : value;
  return std::ldexp(static_cast<Single>(rounded.significand), rounded.exponent);
}

// The midpoint between the largest single and 2^128: a double at or above it
// cannot be stored.
constexpr double kSingleLimit = 0x1.FFFFFFp+127;  // (2^25 - 1) * 2^103
// The whole numbers up to 2^24 are singles.
constexpr std::uint64_t kLargestExactWhole = std::uint64_t{1} << 24;

// digits * 10^power with the overflow check on the double value.
ParsedNumber ScaleDecimal(std::uint64_t digits, std::int64_t power, bool negative) {
  if (digits == 0 || power < kSmallestScaledPower) return {ParseOutcome::kValue, 0.0f};
  if (power > kLargestScaledPower) return {ParseOutcome::kOverflow, 0.0f};
  Single magnitude = 0.0f;
  if (power == 0 && digits <= kLargestExactWhole) {
    // A whole number of at most 24 bits is every rounding's own result.
    magnitude = static_cast<Single>(static_cast<std::uint32_t>(digits));
  } else {
    const Binary asDouble = RoundToDouble(RoundToExtended(digits, power));
    if (std::ldexp(static_cast<double>(asDouble.significand), asDouble.exponent) >= kSingleLimit) {
      return {ParseOutcome::kOverflow, 0.0f};
    }
    magnitude = RoundToSingle(asDouble);
  }
  // A value that rounds away to nothing is +0, whatever its sign.
  const Single value = negative && magnitude != 0.0f ? -magnitude : magnitude;
  return {ParseOutcome::kValue, value};
}

// ---------------------------------------------------------------------------
// Reading the line.

struct Reader {
  std::string_view line;
  std::size_t position = 0;

  bool AtEnd() const { return position >= line.size(); }
  char Peek() const { return AtEnd() ? '\0' : line[position]; }
  void SkipBlanks() {
    while (!AtEnd() && line[position] == kBlank) ++position;
  }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsTypeMark(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

// After the number and its type mark only blanks may remain.
ParsedNumber Finish(Reader& reader, ParsedNumber accepted) {
  reader.SkipBlanks();
  if (!reader.AtEnd()) return {ParseOutcome::kStrayText, 0.0f};
  return accepted;
}

int RadixDigit(char c, int radix) {
  int digit = -1;
  if (c >= '0' && c <= '9') digit = c - '0';
  if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  return digit < radix ? digit : -1;
}

// The reader stands right after the "&".
ParsedNumber ParseRadix(Reader& reader) {
  int radix = 8;
  const char selector = reader.Peek();
  if (selector == 'H' || selector == 'h') {
    radix = 16;
    ++reader.position;
  } else if (selector == 'O' || selector == 'o') {
    ++reader.position;
  }
  bool negative = false;
  if (reader.Peek() == '+' || reader.Peek() == '-') {
    negative = reader.Peek() == '-';
    ++reader.position;
  }
  std::uint64_t digitsWorth = 0;
  bool anyDigit = false;
  bool tooLarge = false;
  while (!reader.AtEnd() && RadixDigit(reader.Peek(), radix) >= 0) {
    const int digit = RadixDigit(reader.Peek(), radix);
    anyDigit = true;
    ++reader.position;
    digitsWorth = digitsWorth * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    // The digit that no longer fits is the last one read; what follows it is
    // not part of the number.
    if (digitsWorth > 0xFFFF'FFFFu) {
      tooLarge = true;
      break;
    }
  }

  const char mark = IsTypeMark(reader.Peek()) ? reader.Peek() : '\0';
  if (mark != '\0') ++reader.position;
  const bool integerMark = mark == '%' || mark == '&';
  if (tooLarge) {
    if (integerMark) return {ParseOutcome::kTypeMismatch, 0.0f};
    const ParsedNumber rest = Finish(reader, {});
    return rest.outcome == ParseOutcome::kStrayText ? rest : ParsedNumber{ParseOutcome::kOverflow, 0.0f};
  }

  // The digits are a 32-bit two's-complement pattern; the sign negates it.
  const std::uint32_t pattern = static_cast<std::uint32_t>(digitsWorth);
  std::int64_t value = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  if (mark != '&' && value >= 0 && value <= 0xFFFF) value = static_cast<std::int16_t>(value);

  if (integerMark) {
    const std::uint64_t largestDigits = negative ? 0x8000'0000u : 0x7FFF'FFFFu;
    if (!anyDigit || digitsWorth > largestDigits) return {ParseOutcome::kTypeMismatch, 0.0f};
    if (mark == '%' && (value < -32768 || value > 32767)) return {ParseOutcome::kTypeMismatch, 0.0f};
  }
  return Finish(reader, {ParseOutcome::kValue, static_cast<Single>(static_cast<double>(value))});
}

// What the decimal form has read: the kept digits and the power of ten that
// places them, and what the type marks ask about.
struct DecimalText {
  bool negative = false;
  bool anyDigit = false;
  bool point = false;
  bool exponentLetter = false;
  std::uint64_t digits = 0;  // the first 18 significant digits
  int keptDigits = 0;
  std::int64_t power = 0;  // of the kept digits, before the exponent
  std::int64_t exponent = 0;
};

// Digits with at most one point; false when a second point ended the number.
bool ReadMantissa(Reader& reader, DecimalText& text) {
  for (;;) {
    reader.SkipBlanks();
    if (reader.AtEnd()) return true;
    const char c = reader.Peek();
    if (IsDigit(c)) {
      ++reader.position;
      text.anyDigit = true;
      const int digit = c - '0';
      if (text.keptDigits == 0 && digit == 0) {
        // A leading zero adds nothing, but after the point it still moves it.
        if (text.point) --text.power;
      } else if (text.keptDigits < kMaxExactDigits) {
        text.digits = text.digits * 10 + static_cast<std::uint64_t>(digit);
        ++text.keptDigits;
        if (text.point) --text.power;
      } else if (!text.point) {
        ++text.power;  // dropped, still a place before the point
      }
    } else if (c == '.' && !text.point) {
      text.point = true;
      ++reader.position;
    } else if (c == '.') {
      // A second point ends the number; without a digit before it, it belongs
      // to the number as nothing.
      if (!text.anyDigit) ++reader.position;
      return false;
    } else {
      return true;
    }
  }
}

bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// An exponent letter, an optional sign and digits; the letter alone is 10^0.
void ReadExponent(Reader& reader, DecimalText& text) {
  reader.SkipBlanks();
  if (reader.AtEnd() || !IsExponentLetter(reader.Peek())) return;
  ++reader.position;
  text.exponentLetter = true;
  reader.SkipBlanks();
  bool negative = false;
  if (reader.Peek() == '+' || reader.Peek() == '-') {
    negative = reader.Peek() == '-';
    ++reader.position;
  }
  for (;;) {
    reader.SkipBlanks();
    if (reader.AtEnd() || !IsDigit(reader.Peek())) break;
    if (text.exponent < kExponentSaturation) text.exponent = text.exponent * 10 + (reader.Peek() - '0');
    ++reader.position;
  }
  if (negative) text.exponent = -text.exponent;
}

ParsedNumber ParseDecimal(Reader& reader) {
  DecimalText text;
  if (reader.Peek() == '+' || reader.Peek() == '-') {
    text.negative = reader.Peek() == '-';
    ++reader.position;
  }
  if (ReadMantissa(reader, text)) ReadExponent(reader, text);

  const ParsedNumber number = ScaleDecimal(text.digits, text.power + text.exponent, text.negative);
  if (number.outcome != ParseOutcome::kValue) return number;

  reader.SkipBlanks();
  const char mark = IsTypeMark(reader.Peek()) ? reader.Peek() : '\0';
  if (mark == '%' || mark == '&') {
    // Only a plain whole number fits an integer mark. Without point and
    // exponent the kept digits are the whole value unless digits were dropped.
    if (!text.anyDigit || text.point || text.exponentLetter || text.power > 0) {
      return {ParseOutcome::kTypeMismatch, 0.0f};
    }
    const std::int64_t largest = mark == '%' ? 32767 : 2147483647;
    const std::uint64_t allowed = static_cast<std::uint64_t>(largest) + (text.negative ? 1 : 0);
    if (text.digits > allowed) return {ParseOutcome::kTypeMismatch, 0.0f};
  }
  if (mark != '\0') ++reader.position;
  return Finish(reader, number);
}

// Any line by the whole rules; apart, so that the usual answer costs no frame.
[[gnu::noinline]] ParsedNumber ParseAnyLine(std::string_view line) {
  Reader reader{line, 0};
  reader.SkipBlanks();
  if (reader.Peek() == '&' && !reader.AtEnd()) {
    ++reader.position;
    return ParseRadix(reader);
  }
  return ParseDecimal(reader);
}

}  // namespace

ParsedNumber ParseNumber(std::string_view line) {
  // The usual answer, a few digits and nothing else, is its whole number.
  if (!line.empty() && line.size() <= 7) {
    std::uint32_t whole = 0;
    std::size_t i = 0;
    for (; i < line.size() && IsDigit(line[i]); ++i) {
      whole = whole * 10 + static_cast<std::uint32_t>(line[i] - '0');
    }
    if (i == line.size()) return {ParseOutcome::kValue, static_cast<Single>(whole)};
  }
  return ParseAnyLine(line);
}

}  // namespace korv
