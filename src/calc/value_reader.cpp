#include "calc/value_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "calc/checked_ops.h"
#include "calc/powers_of_ten.h"
#include "calc/unit_prefixes.h"
#include "calc/value_reader_internal.h"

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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of eight bytes that are all digits, the first the most
// significant; false if any is not a digit. The arithmetic works on all
// eight lanes at once (bytes in little-endian order).
bool ReadEightDigits(const char* p, std::uint64_t& value) {
  std::uint64_t chunk;
  std::memcpy(&chunk, p, 8);
  // Every byte 0x30-0x39: its high nibble is 3, and adding 6 keeps it 3.
  if ((chunk & 0xF0F0F0F0F0F0F0F0ULL) != 0x3030303030303030ULL ||
      ((chunk + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) !=
          0x3030303030303030ULL) {
    return false;
  }
  chunk -= 0x3030303030303030ULL;
  chunk = chunk * 10 + (chunk >> 8);  // pairs of digits in every other byte
  value =
      (((chunk & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
       (((chunk >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
      32;
  return true;
}

int PositionOf(std::size_t index) {
  // Positions past what an int holds are named by the largest int; no user
  // types two gigabytes into a field.
  constexpr std::size_t kMax = std::numeric_limits<int>::max();
  return index >= kMax ? static_cast<int>(kMax) : static_cast<int>(index + 1);
}

// The digits as extended values, loaded rather than converted.
constexpr Extended kDigitValues[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// From 2^68 on the unit in the last place of v * 10 is 32 or more, so adding
// a digit (at most 9, below half a unit) rounds back to v * 10 itself.
constexpr Extended kDigitsVanishFrom =
    MakeExtended(kExponentBias + 68, kIntegerBit);

// round(round(v * 10) + d) for a finite v of at most kSafeMantissaDigits
// digits; the addition, which cannot change the result from 2^68 on, is left
// out there, which shortens the chain of dependent x87 operations.
Extended TimesTenPlus(Extended v, unsigned d) {
  const Extended t = v * 10;
  return t < kDigitsVanishFrom ? t + kDigitValues[d] : t;
}

// Beyond this many significant digits the mantissa could leave the extended
// range (10^4932 exceeds the largest value); only from there on is each step
// checked.
constexpr std::size_t kSafeMantissaDigits = 4900;

// Largest v for which v * 10 + 9, or v * 10^8 + 99999999, still fits in 64
// bits: up to there the extended steps v * 10 + d are exact, so integer
// arithmetic gives the same bits much faster.
constexpr std::uint64_t kExactLimit =
    (std::numeric_limits<std::uint64_t>::max() - 9) / 10;
constexpr std::uint64_t kExactEightLimit =
    (std::numeric_limits<std::uint64_t>::max() - 99'999'999) / 100'000'000;

// The exponent's digits are taken at their full value, saturated far beyond
// any effective exponent that still matters: the bound exceeds the longest
// text by more than kPowerOfTenLimit, so subtracting the count of fraction
// digits keeps every comparison with the limit right.
constexpr std::int64_t kExponentSaturation = 100'000'000'000'000'000;

// A number text taken apart, or the position at which it stopped being one.
// Filled by ReadNumberText: error_position always, the rest only for a
// well-formed text (left uninitialised otherwise).
struct NumberText {
  int error_position;  // 0 when the text is well-formed
  bool negative;
  std::int64_t exponent;           // the effective exponent
  const UnitPrefix* inner_prefix;  // stood in the place of the point
  const char* integer_digits;
  std::size_t integer_count;
  const char* fraction_digits;
  std::size_t fraction_count;
};

const char* SkipDigits(const char* p, const char* end) {
  while (p != end && IsDigit(*p)) ++p;
  return p;
}

// Reads the text as the number text it becomes once the first occurrence of
// every prefix letter (unless a trailing letter was taken off) and the first
// comma are replaced by points. The replacement is done while reading: only
// in the place of the point can a replaced byte make a difference (anywhere
// else a point and a letter are both wrong), and a byte there is the first of
// its kind, since nothing but blanks, a sign and digits came before it. So
// one pass over the original text suffices and nothing moves.
void ReadNumberText(std::string_view text, bool letters_are_points,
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

  number.inner_prefix = nullptr;
  number.integer_digits = p;
  p = SkipDigits(p, end);
  number.integer_count = static_cast<std::size_t>(p - number.integer_digits);
  number.fraction_digits = nullptr;
  number.fraction_count = 0;
  if (p != end) {
    const unsigned char mark = kMarks[static_cast<unsigned char>(*p)];
    const bool letter = mark != 0 && mark != kCommaMark;
    if (*p == '.' || mark == kCommaMark || (letter && letters_are_points)) {
      if (letter) number.inner_prefix = &kUnitPrefixes[mark - 1];
      number.fraction_digits = ++p;
      p = SkipDigits(p, end);
      number.fraction_count =
          static_cast<std::size_t>(p - number.fraction_digits);
    }
  }

  std::int64_t exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponent_negative = false;
    if (p != end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
    const char* const start = p;
    for (; p != end && IsDigit(*p); ++p) {
      if (exponent < kExponentSaturation) exponent = exponent * 10 + (*p - '0');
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

// v = v * 10 + d over the integer and then the fraction digits, each step
// rounded to extended. Up to 2^64 the steps are exact, so integer arithmetic
// takes them, eight digits at a time where it can; from the
// kSafeMantissaDigits-th significant digit on, where the mantissa can leave
// the extended range, each step is checked.
Extended MantissaOf(const NumberText& number) {
  std::uint64_t exact = 0;
  bool inexact = false;
  Extended mantissa = 0;
  std::size_t inexact_steps = 0;
  const auto take = [&](const char* digits, std::size_t count) {
    std::size_t i = 0;
    std::uint64_t eight;
    for (; count - i >= 8 && exact <= kExactEightLimit &&
           ReadEightDigits(digits + i, eight);
         i += 8) {
      exact = exact * 100'000'000 + eight;
    }
    for (; i < count; ++i) {
      const unsigned d = static_cast<unsigned>(digits[i] - '0');
      if (!inexact) {
        if (exact <= kExactLimit) {
          exact = exact * 10 + d;
          continue;
        }
        inexact = true;
        mantissa = static_cast<Extended>(exact);
      }
      // The exact phase took at most 20 significant digits.
      if (++inexact_steps <= kSafeMantissaDigits - 20) {
        mantissa = TimesTenPlus(mantissa, d);
      } else {
        mantissa = CheckedAdd(CheckedMultiply(mantissa, 10), kDigitValues[d]);
      }
    }
  };
  take(number.integer_digits, number.integer_count);
  take(number.fraction_digits, number.fraction_count);
  return inexact ? mantissa : static_cast<Extended>(exact);
}

Extended ValueOf(const NumberText& number) {
  Extended value = MantissaOf(number);
  const std::int64_t exponent = number.exponent;
  if (exponent >= kPowerOfTenLimit) {
    value = std::numeric_limits<Extended>::infinity();
  } else if (exponent <= -kPowerOfTenLimit) {
    value = 0;
  } else if (exponent > 0) {
    value =
        ScaleByPowerOfTen(value, static_cast<int>(exponent), CheckedMultiply);
  } else if (exponent < 0) {
    // Dividing by powers of ten of 1 and more never faults; underflow to a
    // subnormal or zero is silent.
    value =
        ScaleByPowerOfTen(value, static_cast<int>(-exponent), CheckedDivide);
  }
  return number.negative ? -value : value;
}

// The texts users type, read in one tight pass: at most 40 digits, a point,
// comma or prefix letter in the place of the point, an exponent of at most
// four digits, and a nonzero value. Returns false for every other text,
// which the full reader then reads from the start; for the texts it accepts
// both give the same bits.
constexpr int kCommonDigits = 40;
// 10^4932 is still below the largest extended value, about 1.19 * 10^4932.
constexpr int kLargestSafeDecimalExponent = 4932;
constexpr int kCommonExponentDigits = 4;

Extended Multiply(Extended a, Extended b) { return a * b; }
Extended Divide(Extended a, Extended b) { return a / b; }

bool ReadCommonText(std::string_view text, bool letters_are_points,
                    Extended& value, const UnitPrefix*& inner_prefix) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && *p == ' ') ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  // Up to 19 digits the steps v * 10 + d are exact in 64 bits; beyond, each
  // is rounded to extended.
  std::uint64_t exact = 0;
  Extended rounded = 0;
  int digits = 0;
  const char* point = nullptr;
  for (; p != end; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (d <= 9) {
      std::uint64_t eight;
      if (digits <= 19 - 8 && end - p >= 8 && ReadEightDigits(p, eight)) {
        exact = exact * 100'000'000 + eight;
        digits += 8;
        p += 7;
        continue;
      }
      ++digits;
      if (digits <= 19) {
        exact = exact * 10 + d;
      } else if (digits <= kCommonDigits) {
        if (digits == 20) rounded = static_cast<Extended>(exact);
        rounded = TimesTenPlus(rounded, d);
      } else {
        return false;
      }
      continue;
    }
    if (point != nullptr) break;
    const unsigned char mark = kMarks[static_cast<unsigned char>(*p)];
    if (*p != '.' && mark != kCommaMark) {
      if (mark == 0 || !letters_are_points) break;
      inner_prefix = &kUnitPrefixes[mark - 1];
    }
    point = p;
  }
  const int fraction_digits =
      point != nullptr ? static_cast<int>(p - point - 1) : 0;
  int exponent = 0;
  if (p != end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponent_negative = false;
    if (p != end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
    const char* const start = p;
    for (; p != end && IsDigit(*p); ++p) {
      if (p - start == kCommonExponentDigits) return false;
      exponent = exponent * 10 + (*p - '0');
    }
    if (p == start) return false;
    if (exponent_negative) exponent = -exponent;
  }
  if (p != end) return false;
  exponent -= fraction_digits;

  // The value stays below 10^(kCommonDigits + exponent), and times a prefix
  // factor of at most 10^12 below 10^4932, which the extended range holds:
  // no step can overflow. Larger exponents go to the full reader, which
  // checks.
  if (exponent > kLargestSafeDecimalExponent - kCommonDigits - 12 ||
      exponent <= -kPowerOfTenLimit) {
    return false;
  }
  // Within these bounds no step can fault, so plain arithmetic does.
  value = digits <= 19 ? static_cast<Extended>(exact) : rounded;
  if (exponent > 0) {
    value = ScaleByPowerOfTen(value, exponent, Multiply);
  } else if (exponent < 0) {
    value = ScaleByPowerOfTen(value, -exponent, Divide);
  }
  // A zero, also one that underflowed, is rejected by the full reader.
  if (value == 0) return false;
  if (negative) value = -value;
  return true;
}

const UnitPrefix* TrailingPrefix(std::string_view text) {
  if (text.empty()) return nullptr;
  const unsigned char mark = kMarks[static_cast<unsigned char>(text.back())];
  return mark != 0 && mark != kCommaMark ? &kUnitPrefixes[mark - 1] : nullptr;
}

// Every text the common reader turns away: long or malformed ones, zeros,
// huge exponents. Kept out of line so that the common path stays small.
[[gnu::noinline]] ValueReading ReadAnyText(std::string_view text,
                                           const UnitPrefix* prefix) {
  NumberText number;
  ReadNumberText(text, prefix == nullptr, number);
  if (number.error_position != 0) return {0, number.error_position};
  if (prefix == nullptr) prefix = number.inner_prefix;

  const Extended value = ValueOf(number);
  if (value == 0) return {0, 0};
  // Infinity times a factor stays infinity without a fault.
  return {prefix != nullptr ? CheckedMultiply(value, prefix->factor) : value,
          std::nullopt};
}

}  // namespace

ValueReading ReadValue(std::string_view text) {
  // A trailing prefix letter gives the scale factor and is taken off; any
  // other letter then stays a letter. Without one, a letter inside the text
  // stands for the point.
  const UnitPrefix* prefix = TrailingPrefix(text);
  if (prefix != nullptr) text.remove_suffix(1);

  Extended value;
  const UnitPrefix* inner = nullptr;
  if (!ReadCommonText(text, prefix == nullptr, value, inner)) {
    return ReadAnyText(text, prefix);
  }
  if (prefix == nullptr) prefix = inner;
  // The common texts stay far enough below the range for the factor.
  return {prefix != nullptr ? value * prefix->factor : value, std::nullopt};
}

namespace internal {

ValueReading ReadValueFully(std::string_view text) {
  const UnitPrefix* prefix = TrailingPrefix(text);
  if (prefix != nullptr) text.remove_suffix(1);
  return ReadAnyText(text, prefix);
}

}  // namespace internal

}  // namespace calc
