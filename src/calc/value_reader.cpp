#include "calc/value_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "calc/extended_bits.h"
#include "calc/powers_of_ten.h"
#include "calc/unit_prefixes.h"

namespace calc {
namespace {

// What a byte can stand for besides itself: 1 + the index of a prefix letter
// in kUnitPrefixes, kCommaMark for the comma, 0 for every other byte.
constexpr unsigned char kCommaMark = kUnitPrefixes.size() + 1;

constexpr std::array<unsigned char, 256> MakeMarks() {
  std::array<unsigned char, 256> marks{};
  for (std::size_t i = 0; i < kUnitPrefixes.size(); ++i) {
    marks[static_cast<unsigned char>(kUnitPrefixes[i].letter)] =
        static_cast<unsigned char>(i + 1);
  }
  marks[static_cast<unsigned char>(',')] = kCommaMark;
  return marks;
}
constexpr std::array<unsigned char, 256> kMarks = MakeMarks();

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

// A number text taken apart by the one scan over it, or the position at
// which it stopped being one. error_position is always set, the rest only
// for a well-formed text.
struct NumberText {
  int error_position;  // 0 when the text is well-formed
  bool negative;
  std::int64_t exponent;           // the effective exponent
  const UnitPrefix* inner_prefix;  // stood in the place of the point
  const char* integer_digits;      // after their leading zeros
  std::size_t integer_count;
  const char* fraction_digits;
  std::size_t fraction_count;
  // The integer formed by the first `leading_count` digits of the mantissa
  // (integer then fraction digits, zeros after the point included), at most
  // kMaxUint64DecimalDigits of them.
  std::uint64_t leading;
  std::size_t leading_count;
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

// Digits from p on: the first `room` of them are taken into `value` and
// `room` shrinks by their count; returns the end of the digits. Eight digits
// are taken at a time while at least eight bytes and eight places of room
// are left.
[[gnu::always_inline]] inline const char* ScanDigits(const char* p,
                                                     const char* end,
                                                     std::size_t& room,
                                                     std::uint64_t& value) {
  std::uint64_t v = value;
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
  value = v;
  room -= static_cast<std::size_t>(p - start);
  if (p == limit) {
    while (p != end && DigitValue(*p) <= 9) ++p;
  }
  return p;
}

// Reads the text as the number text it becomes once the first occurrence of
// every prefix letter (unless a trailing letter was taken off) and the first
// comma are replaced by points. The replacement is done while reading: only
// in the place of the point can a replaced byte make a difference (anywhere
// else a point and a letter are both wrong), and a byte there is the first of
// its kind, since nothing but blanks, a sign and digits came before it. So
// one pass over the original text suffices and nothing moves.
void ScanNumberText(std::string_view text, bool letters_are_points,
                    NumberText& number) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const auto fail_at = [&](const char* at) {
    number.error_position =
        PositionOf(static_cast<std::size_t>(at - text.data()));
  };

  while (p != end && *p == ' ') ++p;
  number.negative = false;
  if (p != end && (*p == '+' || *p == '-')) number.negative = *p++ == '-';
  // A text that ends here, or after the "E" or its sign, fails behind its
  // end.
  if (p == end) return fail_at(end);

  std::size_t room = kMaxUint64DecimalDigits;
  number.leading = 0;
  number.inner_prefix = nullptr;
  // Leading zeros keep v = v * 10 + d at exactly 0: they are passed over and
  // take none of the room.
  while (p != end && *p == '0') ++p;
  number.integer_digits = p;
  p = ScanDigits(p, end, room, number.leading);
  number.integer_count = static_cast<std::size_t>(p - number.integer_digits);
  number.fraction_digits = p;
  number.fraction_count = 0;
  if (p != end) {
    const unsigned char mark = kMarks[static_cast<unsigned char>(*p)];
    const bool letter = mark != 0 && mark != kCommaMark;
    if (*p == '.' || mark == kCommaMark || (letter && letters_are_points)) {
      if (letter) number.inner_prefix = &kUnitPrefixes[mark - 1];
      number.fraction_digits = ++p;
      p = ScanDigits(p, end, room, number.leading);
      number.fraction_count =
          static_cast<std::size_t>(p - number.fraction_digits);
    }
  }
  number.leading_count = kMaxUint64DecimalDigits - room;

  std::int64_t exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponent_negative = false;
    if (p != end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
    const char* const start = p;
    for (unsigned d; p != end && (d = DigitValue(*p)) <= 9; ++p) {
      if (exponent < kExponentSaturation) exponent = exponent * 10 + d;
    }
    if (p == start) return fail_at(p);
    if (exponent > kExponentSaturation) exponent = kExponentSaturation;
    if (exponent_negative) exponent = -exponent;
  }
  if (p != end) return fail_at(p);

  number.error_position = 0;
  const std::int64_t fraction_count =
      number.fraction_count >= static_cast<std::size_t>(kExponentSaturation)
          ? kExponentSaturation
          : static_cast<std::int64_t>(number.fraction_count);
  number.exponent = exponent - fraction_count;
}

// A run of digit bytes.
struct DigitSpan {
  const char* digits;
  std::size_t count;
};

// The mantissa of a number whose digits did not all fit into `leading`:
// v = v * 10 + d goes on over the digits after those, each step rounded to
// extended. Up to 2^64 the steps are exact, so integer arithmetic takes
// them as long as v * 10 + 9 fits in 64 bits.
[[gnu::noinline]] Extended LongMantissaOf(std::uint64_t exact,
                                          DigitSpan integer_rest,
                                          DigitSpan fraction_rest) {
  const DigitSpan spans[] = {integer_rest, fraction_rest};
  std::size_t span = 0, i = 0;
  for (; span != std::size(spans); ++span, i = 0) {
    for (; i != spans[span].count && exact <= kExactLimit; ++i) {
      exact = exact * 10 + DigitValue(spans[span].digits[i]);
    }
    if (i != spans[span].count) break;
  }
  Extended mantissa = Extended::FromUint(exact);
  for (; span != std::size(spans); ++span, i = 0) {
    for (; i != spans[span].count; ++i) {
      mantissa = TimesTenPlus(mantissa, DigitValue(spans[span].digits[i]));
    }
  }
  return mantissa;
}

Extended MantissaOf(const NumberText& number) {
  if (number.leading_count == number.integer_count + number.fraction_count) {
    return Extended::FromUint(number.leading);
  }
  // The scan took the first leading_count digits, integer digits first.
  const std::size_t taken_integer =
      std::min(number.leading_count, number.integer_count);
  const std::size_t taken_fraction = number.leading_count - taken_integer;
  return LongMantissaOf(number.leading,
                        {number.integer_digits + taken_integer,
                         number.integer_count - taken_integer},
                        {number.fraction_digits + taken_fraction,
                         number.fraction_count - taken_fraction});
}

Extended ValueOf(const NumberText& number) {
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

const UnitPrefix* TrailingPrefix(std::string_view text) {
  if (text.empty()) return nullptr;
  const unsigned char mark = kMarks[static_cast<unsigned char>(text.back())];
  return mark != 0 && mark != kCommaMark ? &kUnitPrefixes[mark - 1] : nullptr;
}

}  // namespace

ValueReading ReadValue(std::string_view text) {
  // A trailing prefix letter gives the scale factor and is taken off; any
  // other letter then stays a letter. Without one, a letter inside the text
  // stands for the point.
  const UnitPrefix* prefix = TrailingPrefix(text);
  if (prefix != nullptr) text.remove_suffix(1);

  NumberText number;
  ScanNumberText(text, prefix == nullptr, number);
  if (number.error_position != 0) return {Extended(), number.error_position};
  if (prefix == nullptr) prefix = number.inner_prefix;

  const Extended value = ValueOf(number);
  if (value.IsZero()) return {Extended(), 0};
  // Infinity times a factor stays infinity without a fault.
  return {prefix != nullptr ? value * prefix->factor : value, std::nullopt};
}

}  // namespace calc
