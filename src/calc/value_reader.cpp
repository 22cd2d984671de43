#include "calc/value_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

#include "calc/extended_bits.h"
#include "calc/powers_of_ten.h"
#include "calc/unit_prefixes.h"

namespace calc {
namespace {

// The prefix letter that each byte is, or nullptr.
constexpr std::array<const UnitPrefix*, 256> MakePrefixTable() {
  std::array<const UnitPrefix*, 256> table{};
  for (const UnitPrefix& prefix : kUnitPrefixes) {
    table[static_cast<unsigned char>(prefix.letter)] = &prefix;
  }
  return table;
}
constexpr std::array<const UnitPrefix*, 256> kPrefixTable = MakePrefixTable();

// The prefix letter c stands for ('k' -> kilo), or nullptr for a byte that
// is none.
const UnitPrefix* PrefixOf(char c) {
  return kPrefixTable[static_cast<unsigned char>(c)];
}

// The value of a digit byte, or a number above 9 for every other byte.
unsigned DigitValue(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

int PositionOf(std::size_t index) {
  // Positions past what an int holds are named by the largest int; no user
  // types two gigabytes into a field.
  constexpr std::size_t kMax = std::numeric_limits<int>::max();
  return index >= kMax ? static_cast<int>(kMax) : static_cast<int>(index + 1);
}

// The digits as extended values, made once rather than converted each time.
constexpr Extended kDigitValues[10] = {
    Extended::FromUint(0), Extended::FromUint(1), Extended::FromUint(2),
    Extended::FromUint(3), Extended::FromUint(4), Extended::FromUint(5),
    Extended::FromUint(6), Extended::FromUint(7), Extended::FromUint(8),
    Extended::FromUint(9)};

// From 2^68 on the unit in the last place of v * 10 is 32 or more, so adding
// a digit (at most 9, below half a unit) rounds back to v * 10 itself.
constexpr int kDigitsVanishFromBinaryExponent = 68;

// round(round(v * 10) + d) for a positive v; the addition, which cannot
// change the result from 2^68 on, and adding 0 to a nonzero t are left out,
// which shortens the chain of dependent operations. Throws kOverflow once
// v * 10 leaves the extended range (a mantissa of about 4,933 digits).
Extended TimesTenPlus(Extended v, unsigned d) {
  const Extended t = v * kTen;
  return d != 0 && t.BinaryExponent() < kDigitsVanishFromBinaryExponent
             ? t + kDigitValues[d]
             : t;
}

// 10^19 - 1 < 2^64 = 18446744073709551616: the first 19 digits, whatever
// they are, give an integer that 64 bits hold, so the scan takes them in
// as it passes them.
constexpr std::size_t kMaxUint64DecimalDigits = 19;

// Largest v for which v * 10 + 9 still fits in 64 bits: up to there the
// extended steps v * 10 + d are exact, so integer arithmetic gives the same
// bits.
constexpr std::uint64_t kExactLimit =
    (std::numeric_limits<std::uint64_t>::max() - 9) / 10;

// The exponent's digits are taken at their full value, saturated far beyond
// any effective exponent that still matters: the bound exceeds the longest
// text by more than kPowerOfTenLimit, so subtracting the count of fraction
// digits keeps every comparison with the limit right.
constexpr std::int64_t kExponentSaturation = 100'000'000'000'000'000;

// A run of digit bytes.
struct DigitSpan {
  const char* digits = nullptr;
  std::size_t count = 0;
};

// The digits of a mantissa as the scan meets them (integer then fraction
// digits, after the leading zeros, zeros after the point included): the
// first kMaxUint64DecimalDigits of them as an integer, and the digits
// after those, in the integer part and in the fraction part.
struct MantissaDigits {
  std::uint64_t leading = 0;
  std::size_t room = kMaxUint64DecimalDigits;  // digits leading can take
  DigitSpan integer_rest;
  DigitSpan fraction_rest;
};

// A well-formed number text as the scan trims it.
struct TrimmedNumber {
  bool negative = false;
  std::int64_t exponent = 0;  // the effective exponent
  const UnitPrefix* inner_prefix = nullptr;  // stood in the place of the point
  MantissaDigits mantissa;
};

// What the scan finds: the trimmed number, or the position at which the
// text stopped being one.
struct Scan {
  std::optional<TrimmedNumber> number;
  int rejected_at = 0;  // for no number
};

// The eight bytes from p, the first in the lowest byte.
std::uint64_t LoadEight(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) {
    word = __builtin_bswap64(word);
  }
  return word;
}

// Whether all eight bytes of the word are digits: a byte is 0x30 to 0x39
// exactly when its high nibble is 3 and stays 3 once 6 is added to it.
bool AreEightDigits(std::uint64_t word) {
  constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0;
  return ((word & kHighNibbles) |
          (((word + 0x0606060606060606) & kHighNibbles) >> 4)) ==
         0x3333333333333333;
}

// The value of eight digit bytes, the first byte the most significant digit.
// Neighbouring digits are joined into two-digit values in every other byte;
// then pairs 0 and 2 (counted from the first byte) are weighted by 10^6 and
// 10^2, pairs 1 and 3 by 10^4 and 1, each multiplication summing its two
// lanes in the upper half of the product.
std::uint64_t EightDigitsValue(std::uint64_t word) {
  word -= 0x3030303030303030;
  word = word * 10 + (word >> 8);
  constexpr std::uint64_t kPairLanes = 0x000000FF000000FF;
  return (((word & kPairLanes) * 0x000F424000000064) +
          (((word >> 16) & kPairLanes) * 0x0000271000000001)) >>
         32;
}

// The run of digits from p on, taken into `mantissa`: as many as its room
// allows into leading, the others, if any, recorded as `rest`; returns the
// end of the run. Eight digits are taken at a time while at least eight
// bytes and eight places of room are left.
[[gnu::always_inline]] inline const char* ScanDigits(const char* p,
                                                     const char* end,
                                                     MantissaDigits& mantissa,
                                                     DigitSpan& rest) {
  std::uint64_t v = mantissa.leading;
  std::size_t room = mantissa.room;
  for (std::uint64_t word;
       end - p >= 8 && room >= 8 && AreEightDigits(word = LoadEight(p));
       p += 8, room -= 8) {
    v = v * 100'000'000 + EightDigitsValue(word);
  }
  const char* const start = p;
  const char* const limit =
      p + std::min(room, static_cast<std::size_t>(end - p));
  for (unsigned d; p != limit && (d = DigitValue(*p)) <= 9; ++p) {
    v = v * 10 + d;
  }
  mantissa.leading = v;
  mantissa.room = room - static_cast<std::size_t>(p - start);
  if (p == limit) {
    const char* const rest_start = p;
    while (p != end && DigitValue(*p) <= 9) ++p;
    rest = {rest_start, static_cast<std::size_t>(p - rest_start)};
  }
  return p;
}

// Reads the text as the number text it becomes once the first occurrence of
// every prefix letter (unless a trailing letter was taken off) and the first
// comma are replaced by points. The replacement is done while reading: only
// in the place of the point can a replaced byte make a difference (anywhere
// else a point and a letter are both wrong), and a byte there is the first of
// its kind, since nothing but blanks, a sign and digits came before it. So
// one pass over the original text suffices and nothing moves. Gives the
// trimmed number, or for a malformed text the position of the first byte
// that does not fit.
Scan ScanNumberText(std::string_view text, bool letters_are_points) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const auto rejected_at = [&](const char* at) {
    return Scan{std::nullopt,
                PositionOf(static_cast<std::size_t>(at - text.data()))};
  };

  TrimmedNumber number;
  while (p != end && *p == ' ') ++p;
  if (p != end && (*p == '+' || *p == '-')) number.negative = *p++ == '-';
  // A text that ends here, or after the "E" or its sign, fails behind its
  // end.
  if (p == end) return rejected_at(end);

  // Leading zeros keep v = v * 10 + d at exactly 0: they are passed over and
  // take none of the room.
  while (p != end && *p == '0') ++p;
  p = ScanDigits(p, end, number.mantissa, number.mantissa.integer_rest);
  std::size_t fraction_count = 0;
  if (p != end) {
    const UnitPrefix* const letter = PrefixOf(*p);
    if (*p == '.' || *p == ',' || (letter != nullptr && letters_are_points)) {
      number.inner_prefix = letter;
      const char* const fraction_digits = ++p;
      p = ScanDigits(p, end, number.mantissa, number.mantissa.fraction_rest);
      fraction_count = static_cast<std::size_t>(p - fraction_digits);
    }
  }

  std::int64_t exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponent_negative = false;
    if (p != end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
    const char* const start = p;
    for (unsigned d; p != end && (d = DigitValue(*p)) <= 9; ++p) {
      if (exponent < kExponentSaturation) exponent = exponent * 10 + d;
    }
    if (p == start) return rejected_at(p);
    if (exponent > kExponentSaturation) exponent = kExponentSaturation;
    if (exponent_negative) exponent = -exponent;
  }
  if (p != end) return rejected_at(p);

  number.exponent =
      exponent -
      (fraction_count >= static_cast<std::size_t>(kExponentSaturation)
           ? kExponentSaturation
           : static_cast<std::int64_t>(fraction_count));
  return {number};
}

// The mantissa's value for a number whose digits did not all fit into
// leading: v = v * 10 + d goes on over the digits after those, each step
// rounded to extended. Up to 2^64 the steps are exact, so integer
// arithmetic takes them as long as v * 10 + 9 fits in 64 bits.
[[gnu::noinline]] Extended LongMantissaOf(const MantissaDigits& mantissa) {
  const DigitSpan spans[] = {mantissa.integer_rest, mantissa.fraction_rest};
  std::uint64_t exact = mantissa.leading;
  std::size_t span = 0, i = 0;
  for (; span != std::size(spans); ++span, i = 0) {
    for (; i != spans[span].count && exact <= kExactLimit; ++i) {
      exact = exact * 10 + DigitValue(spans[span].digits[i]);
    }
    if (i != spans[span].count) break;
  }
  Extended value = Extended::FromUint(exact);
  for (; span != std::size(spans); ++span, i = 0) {
    for (; i != spans[span].count; ++i) {
      value = TimesTenPlus(value, DigitValue(spans[span].digits[i]));
    }
  }
  return value;
}

// The mantissa stage: the value of the digits, as v = v * 10 + d over all
// of them would give it.
Extended MantissaOf(const MantissaDigits& mantissa) {
  if (mantissa.integer_rest.count == 0 && mantissa.fraction_rest.count == 0) {
    return Extended::FromUint(mantissa.leading);
  }
  return LongMantissaOf(mantissa);
}

Extended ValueOf(const TrimmedNumber& number) {
  Extended value = MantissaOf(number.mantissa);
  const std::int64_t exponent = number.exponent;
  if (exponent >= kPowerOfTenLimit) {
    value = Extended::Infinity();
  } else if (exponent <= -kPowerOfTenLimit) {
    value = Extended();
  } else if (exponent > 0) {
    value = MultiplyByPowerOfTen(value, static_cast<int>(exponent));
  } else if (exponent < 0) {
    // Dividing a finite mantissa by powers of ten of 1 and more never
    // faults; underflow to a subnormal or zero is silent.
    value = DivideByPowerOfTen(value, static_cast<int>(-exponent));
  }
  return number.negative ? -value : value;
}

}  // namespace

ValueReading ReadValue(std::string_view text) {
  // A trailing prefix letter gives the scale factor and is taken off; any
  // other letter then stays a letter. Without one, a letter inside the text
  // stands for the point.
  const UnitPrefix* prefix = text.empty() ? nullptr : PrefixOf(text.back());
  if (prefix != nullptr) text.remove_suffix(1);

  const Scan scan = ScanNumberText(text, prefix == nullptr);
  if (!scan.number) return {Extended(), scan.rejected_at};
  const TrimmedNumber& number = *scan.number;
  if (prefix == nullptr) prefix = number.inner_prefix;

  const Extended value = ValueOf(number);
  if (value.IsZero()) return {Extended(), 0};
  // Infinity times a factor stays infinity without a fault.
  return {prefix != nullptr ? value * prefix->factor : value, std::nullopt};
}

}  // namespace calc
