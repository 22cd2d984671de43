// Helpers for comparing extended values bit for bit and printing them in
// full when a comparison fails, the same on every processor.
#ifndef TRELVAND_TESTS_CALC_EXTENDED_TESTING_H_
#define TRELVAND_TESTS_CALC_EXTENDED_TESTING_H_

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "calc/extended.h"
#include "calc/extended_bits.h"

namespace calc::testing {

// The value in `precision` significant digits as printf's "%.*Lg" writes an
// x87 long double ("0.000100000000000000000001", "2.2e-06", "inf", "-0"),
// worked out exactly from the bits with big integers: the value is
// significand * 2^q, that is N * 10^-s with N = significand * 2^q for q >= 0
// and N = significand * 5^-q, s = -q otherwise; N's decimal digits are then
// rounded to nearest, ties to even.
inline std::string Decimal(Extended value, int precision = 21) {
  const bool negative = value.IsNegative();
  const std::string sign = negative ? "-" : "";
  if (!value.IsSupported()) return "(unsupported encoding)";
  if (value.IsInfinite()) return sign + "inf";
  if (value.IsNaN()) return sign + "nan";
  if (value.IsZero()) return sign + "0";

  const int biased = value.sign_exponent() & kExponentMask;
  const int q = (biased == 0 ? 1 : biased) - kExponentBias - 63;
  // N in base 10^9, least significant limb first.
  std::vector<std::uint32_t> limbs;
  for (std::uint64_t m = value.significand(); m != 0; m /= 1000000000) {
    limbs.push_back(static_cast<std::uint32_t>(m % 1000000000));
  }
  const auto multiply = [&](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t t = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(t % 1000000000);
      carry = t / 1000000000;
    }
    for (; carry != 0; carry /= 1000000000) {
      limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000));
    }
  };
  // 2^29 and 5^13 times a limb below 10^9 stay below 2^64.
  for (int k = q; k > 0; k -= 29) multiply(1u << (k < 29 ? k : 29));
  for (int k = -q; k > 0; k -= 13) {
    int factor = 1;
    for (int i = 0; i < (k < 13 ? k : 13); ++i) factor *= 5;
    multiply(static_cast<std::uint32_t>(factor));
  }
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    char chunk[16];
    std::snprintf(chunk, sizeof chunk, "%09u", limbs[i]);
    digits += chunk;
  }
  const int scale = q < 0 ? -q : 0;
  // value = 0.digits * 10^point
  int point = static_cast<int>(digits.size()) - scale;

  if (static_cast<int>(digits.size()) > precision) {
    const std::string rest = digits.substr(static_cast<std::size_t>(precision));
    digits.resize(static_cast<std::size_t>(precision));
    const bool above_half =
        rest[0] > '5' ||
        (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool half = rest[0] == '5' && !above_half;
    if (above_half || (half && (digits.back() - '0') % 2 == 1)) {
      int i = precision - 1;
      for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) {
        digits[static_cast<std::size_t>(i)] = '0';
      }
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++point;
      } else {
        ++digits[static_cast<std::size_t>(i)];
      }
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int x = point - 1;  // the decimal exponent of the first digit
  std::string text;
  if (x < -4 || x >= precision) {
    text = digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", x < 0 ? '-' : '+',
                  x < 0 ? -x : x);
    text += exponent;
  } else if (point <= 0) {
    text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= static_cast<int>(digits.size())) {
    text = digits +
           std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    text = digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
  }
  return sign + text;
}

// "0x3FFF'8000000000000000": two words in hex with their leading zeros,
// `high_digits` digits for the first; the form every core test prints an
// encoding or a 128-bit integer in.
inline std::string HexWords(std::uint64_t high, int high_digits,
                            std::uint64_t low) {
  char text[48];
  std::snprintf(text, sizeof text, "0x%0*" PRIX64 "'%016" PRIX64, high_digits,
                high, low);
  return text;
}

// "0x3FFF'8000000000000000": the two fields of an encoding.
inline std::string Hex(Extended x) {
  return HexWords(x.sign_exponent(), 4, x.significand());
}

// "0x3FFF'8000000000000000 (1)": the two fields and 21 significant digits.
inline std::string Describe(Extended value) {
  return Hex(value) + " (" + Decimal(value) + ")";
}

// A text with every byte outside printable ASCII escaped, for messages.
inline std::string Printable(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out + "\"";
}

// Values the tests need by name.
inline constexpr Extended kInfinity = Extended::Infinity();
inline constexpr Extended kQuietNaN =
    Extended::FromBits(kExponentMask, kIntegerBit | kQuietBit);
inline constexpr Extended kSmallestSubnormal = Extended::FromBits(0, 1);

inline bool SameBits(Extended a, Extended b) {
  return a.sign_exponent() == b.sign_exponent() &&
         a.significand() == b.significand();
}

}  // namespace calc::testing

#endif  // TRELVAND_TESTS_CALC_EXTENDED_TESTING_H_
