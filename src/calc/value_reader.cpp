#include "calc/value_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>

#include "calc/extended_bits.h"
#include "calc/powers_of_ten.h"
#include "calc/unit_prefixes.h"

namespace calc {
namespace {

// For every byte, 1 + the index in kUnitPrefixes of the prefix letter it
// is, or 0. Only PrefixOf reads it.
constexpr std::array<unsigned char, 256> MakePrefixIndexes() {
  std::array<unsigned char, 256> indexes{};
  for (std::size_t i = 0; i < kUnitPrefixes.size(); ++i) {
    indexes[static_cast<unsigned char>(kUnitPrefixes[i].letter)] =
        static_cast<unsigned char>(i + 1);
  }
  return indexes;
}
constexpr std::array<unsigned char, 256> kPrefixIndexes = MakePrefixIndexes();

// The prefix letter that c is ('k' -> kilo), or nullptr for any other byte.
const UnitPrefix* PrefixOf(char c) {
  const unsigned index = kPrefixIndexes[static_cast<unsigned char>(c)];
  return index != 0 ? &kUnitPrefixes[index - 1] : nullptr;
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

// The exponent's digits are taken at their full value, saturated far beyond
// any effective exponent that still matters: the bound exceeds the longest
// text by more than kPowerOfTenLimit, so subtracting the count of fraction
// digits keeps every comparison with the limit right.
constexpr std::int64_t kExponentSaturation = 100'000'000'000'000'000;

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

// 10^19 - 1 < 2^64 = 18446744073709551616: any 19 digits give an integer
// that 64 bits hold.
constexpr std::size_t kMaxUint64DecimalDigits = 19;

// A run of digit bytes, and the integer that its first digits (at most
// kMaxUint64DecimalDigits of them) form.
struct DigitRun {
  std::string_view digits;
  std::uint64_t leading = 0;
};

// The run of digits that starts at p (possibly empty) and its leading
// integer. Eight bytes are taken at a time while eight are left and eight
// more digits fit in the integer.
[[gnu::always_inline]] inline DigitRun ReadDigitRun(const char* p,
                                                    const char* end) {
  const char* const start = p;
  std::uint64_t v = 0;
  std::size_t room = kMaxUint64DecimalDigits;
  for (std::uint64_t word;
       end - p >= 8 && room >= 8 && AreEightDigits(word = LoadEight(p));
       p += 8, room -= 8) {
    v = v * 100'000'000 + EightDigitsValue(word);
  }
  for (unsigned d; p != end && room != 0 && (d = DigitValue(*p)) <= 9;
       ++p, --room) {
    v = v * 10 + d;
  }
  if (__builtin_expect(room == 0, 0)) {
    // Digits beyond those that the leading integer holds.
    while (end - p >= 8 && AreEightDigits(LoadEight(p))) p += 8;
    while (p != end && DigitValue(*p) <= 9) ++p;
  }
  return {{start, static_cast<std::size_t>(p - start)}, v};
}

// A well-formed number text, taken apart: its value is
// mantissa * 10^exponent, the mantissa being the integer then the fraction
// digits read as one digit string.
struct TrimmedNumber {
  bool negative = false;
  DigitRun integer;  // after the leading zeros
  DigitRun fraction;
  std::int64_t exponent = 0;  // the written one minus the fraction's count
  const UnitPrefix* inner_prefix = nullptr;  // stood in the place of the point
};

// What the scan makes of a text: the number it is, or else the position of
// the first byte at which it stops being one.
struct Scan {
  std::optional<TrimmedNumber> number;
  int rejected_at = 0;
};

// Reads the text as the number text it becomes once the first occurrence of
// every prefix letter (unless a trailing letter was taken off) and the first
// comma are replaced by points. The replacement is done while reading: only
// in the place of the point can a replaced byte make a difference (anywhere
// else a point and a letter are both wrong), and a byte there is the first of
// its kind, since nothing but blanks, a sign and digits came before it. So
// one pass over the original text suffices and nothing moves.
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

  // Leading zeros add nothing to the mantissa.
  while (p != end && *p == '0') ++p;
  number.integer = ReadDigitRun(p, end);
  p += number.integer.digits.size();
  if (p != end) {
    const UnitPrefix* const letter = PrefixOf(*p);
    if (*p == '.' || *p == ',' || (letter != nullptr && letters_are_points)) {
      number.inner_prefix = letter;
      number.fraction = ReadDigitRun(++p, end);
      p += number.fraction.digits.size();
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
      (number.fraction.digits.size() >=
               static_cast<std::size_t>(kExponentSaturation)
           ? kExponentSaturation
           : static_cast<std::int64_t>(number.fraction.digits.size()));
  return {number};
}

// Largest v for which v * 10 + 9 still fits in 64 bits: up to there the
// extended steps v = v * 10 + d are exact, so integer arithmetic gives the
// same bits.
constexpr std::uint64_t kExactLimit =
    (std::numeric_limits<std::uint64_t>::max() - 9) / 10;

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

// Takes digits off the front of `digits` into `exact` as v = v * 10 + d for
// as long as the steps stay exact.
void TakeExactly(std::string_view& digits, std::uint64_t& exact) {
  std::size_t i = 0;
  for (; i != digits.size() && exact <= kExactLimit; ++i) {
    exact = exact * 10 + DigitValue(digits[i]);
  }
  digits.remove_prefix(i);
}

// v = v * 10 + d over the first then the second digits, each step rounded
// to extended, from the value `exact` of the digits before them.
[[gnu::noinline]] Extended LongMantissa(std::uint64_t exact,
                                        std::string_view first,
                                        std::string_view second) {
  // Where the first digits stop being exact, the second take none.
  TakeExactly(first, exact);
  TakeExactly(second, exact);
  Extended mantissa = Extended::FromUint(exact);
  for (const std::string_view digits : {first, second}) {
    for (const char c : digits)
      mantissa = TimesTenPlus(mantissa, DigitValue(c));
  }
  return mantissa;
}

// The mantissa: v = v * 10 + d over the integer then the fraction digits,
// each step rounded to extended. Up to 19 digits in all, every step is
// exact, and the runs' own integers give it as integer * 10^n + fraction.
Extended MantissaOf(const TrimmedNumber& number) {
  const DigitRun& integer = number.integer;
  const DigitRun& fraction = number.fraction;
  const std::size_t count = integer.digits.size() + fraction.digits.size();
  if (__builtin_expect(count <= kMaxUint64DecimalDigits, 1)) {
    return Extended::FromUint(integer.leading *
                                  kUint64PowersOfTen[fraction.digits.size()] +
                              fraction.leading);
  }
  // The integer run's own integer holds its first digits.
  return LongMantissa(integer.leading,
                      integer.digits.substr(std::min(integer.digits.size(),
                                                     kMaxUint64DecimalDigits)),
                      fraction.digits);
}

Extended ValueOf(const TrimmedNumber& number) {
  Extended value = MantissaOf(number);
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
