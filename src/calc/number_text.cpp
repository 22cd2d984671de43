#include "calc/number_text.h"

#include <cstdint>

#include "calc/extended_bits.h"
#include "calc/powers_of_ten.h"

namespace calc {
namespace {

constexpr int kMaxDecimals = 64;
// The reduced value D carries 17 digits after the point of s, 1 <= s < 16.
constexpr int kReducedDecimals = 17;
// From 10^36 on (k >= 36, exactly a >= 2^120) the text takes the exponent
// form.
constexpr int kExponentFormFrom = 36;

int DigitCount(std::uint64_t n) {
  int count = 1;
  while (count < static_cast<int>(kUint64PowersOfTen.size()) &&
         n >= kUint64PowersOfTen[count]) {
    ++count;
  }
  return count;
}

// Writes the digits of n, at least `width` of them with leading zeros, so
// that they end just before `end`; returns the first digit written.
char* WriteDigits(char* end, std::uint64_t n, int width) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
    --width;
  } while (n != 0 || width > 0);
  return p;
}

constexpr Extended kSixteen = Extended::FromUint(16);

// Text of D * 10^(k - 17) rounded to `decimals` places, half away from zero.
std::string FixedForm(bool negative, std::uint64_t reduced, int k,
                      int decimals) {
  char buffer[1 + 40 + 1 + kMaxDecimals];
  char* const end = buffer + sizeof buffer;
  char* p = end - decimals;
  const int fraction_digits = kReducedDecimals - k;  // may be negative

  if (fraction_digits <= 0) {
    // An integer with -fraction_digits zeros behind D: nothing to round.
    for (char* q = p; q != end; ++q) *q = '0';
    if (decimals != 0) *--p = '.';
    for (int i = 0; i < -fraction_digits; ++i) *--p = '0';
    p = WriteDigits(p, reduced, 1);
  } else {
    std::uint64_t q = reduced;
    int kept = fraction_digits;
    if (fraction_digits > decimals) {
      const std::uint64_t unit = kUint64PowersOfTen[fraction_digits - decimals];
      const std::uint64_t remainder = q % unit;
      q /= unit;
      if (remainder * 2 >= unit) ++q;
      kept = decimals;
    }
    // Decimals that D does not have are zeros.
    for (char* z = end - (decimals - kept); z != end; ++z) *z = '0';
    const std::uint64_t integer = q / kUint64PowersOfTen[kept];
    const std::uint64_t fraction = q % kUint64PowersOfTen[kept];
    char* f = end - (decimals - kept);
    if (kept != 0) WriteDigits(f, fraction, kept);
    if (decimals != 0) *--p = '.';
    p = WriteDigits(p, integer, 1);
  }
  if (negative) *--p = '-';
  return std::string(p, end);
}

// " m.nE+eeee" (or with the minus sign in front): D * 10^(k - 17) rounded half
// up to two significant digits.
std::string ExponentForm(bool negative, std::uint64_t reduced, int k) {
  const int digits = DigitCount(reduced);
  const std::uint64_t unit = kUint64PowersOfTen[digits - 2];
  std::uint64_t two = (reduced + unit / 2) / unit;
  int exponent = digits - 1 + k - kReducedDecimals;
  if (two >= 100) {
    two /= 10;
    ++exponent;
  }
  char text[10] = {negative ? '-' : ' ',
                   static_cast<char>('0' + two / 10),
                   '.',
                   static_cast<char>('0' + two % 10),
                   'E',
                   '+'};
  WriteDigits(text + 10, static_cast<std::uint64_t>(exponent), 4);
  return std::string(text, sizeof text);
}

}  // namespace

std::string FormatFixed(Extended value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;

  const bool negative = value.IsNegative();
  const int biased = value.sign_exponent() & kExponentMask;
  if (biased == kExponentMask) {
    if (value.IsInfinite()) return negative ? "-Inf" : "+Inf";
    return "NAN";
  }
  // An exponent with a clear integer bit is no valid encoding (the unit
  // rejects these "unnormals" as invalid operands).
  if (!value.IsSupported()) return "NAN";

  // From here on the magnitude is finite and a valid operand, and no step
  // can fault: the divisions are by powers of ten of 1 and more, and the
  // product below stays under 1.6 * 10^18.
  const Extended magnitude = value.Abs();
  int k = 0;
  Extended s = magnitude;
  if (magnitude >= kTen) {
    // 19728 / 65536 lies just below log10(2), so 10^k never exceeds the
    // magnitude; s may end up to 16, which the reduction allows for.
    k = (magnitude.BinaryExponent() * 19728) >> 16;
    s = DivideByPowerOfTen(magnitude, k);
    if (s >= kSixteen) {
      s = s / kTen;
      ++k;
    }
  }
  // D < 1.6 * 10^18 < 2^64: the integral value converts exactly.
  const std::uint64_t reduced =
      RoundToIntegral(s * kPowersOfTen0To31[kReducedDecimals]).ToUint64();

  if (k >= kExponentFormFrom) return ExponentForm(negative, reduced, k);
  return FixedForm(negative, reduced, k, decimals);
}

}  // namespace calc
