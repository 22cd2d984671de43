#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "calc/extended_bits.h"
#include "extended_testing.h"

namespace calc {
namespace {

using testing::Describe;

struct Case {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  int decimals;
  const char* text;
};

// Values given by their bits, so that the test does not depend on how the
// compiler rounds a decimal literal.
constexpr Case kExamples[] = {
    // 31.830988618379067154: XC for 50 Hz and 100 uF.
    {0x4003, 0xFEA5DD5C5A4A6112ULL, 12, "31.830988618379"},
    {0x4003, 0xFEA5DD5C5A4A6112ULL, 3, "31.831"},
    {0xC003, 0xFEA5DD5C5A4A6112ULL, 12, "-31.830988618379"},
    // 0.031415926535897932384: XL for the same inputs.
    {0x3FFA, 0x80ADFC90B938CE36ULL, 12, "0.031415926536"},
    {0x3FFA, 0x80ADFC90B938CE36ULL, 3, "0.031"},
    // The extended value nearest to 9.9999999999995 lies below the half, yet
    // its 18-digit reduction lies on it and rounds up.
    {0x4002, 0x9FFFFFFFFFF73433ULL, 12, "10.000000000000"},
    // 1005309.6491487338363: s = 10.05..., so 19 significant digits survive.
    {0x4012, 0xF56FDA62E9C86111ULL, 12, "1005309.649148733836"},
    // 6283185.3071795864767: s = 6.28..., 18 significant digits.
    {0x4015, 0xBFBF629D46A48BD5ULL, 12, "6283185.307179586480"},
    // 1.3257520998148927466e36, just below 2^120: 37 integer digits.
    {0x4076, 0xFF54A00662587DD5ULL, 12,
     "1325752099814892747000000000000000000.000000000000"},
    // Above 2^120 the exponent form, whatever the count of decimals.
    {0x4077, 0x8045347C88C2E6A6ULL, 12, " 1.3E+0036"},
    {0x4086, 0xB8A56EBAAEE350FAULL, 3, " 6.3E+0040"},
    {0x407D, 0xBEF7F01A9D1E8B9EULL, 12, " 1.3E+0038"},
    // -6.28e-20: the sign stays although every shown digit is 0.
    {0xBFBF, 0x945B86551F4FC396ULL, 12, "-0.000000000000"},
    // Zero, both signs; the sign bit alone decides the minus.
    {0x0000, 0x0000000000000000ULL, 12, "0.000000000000"},
    {0x8000, 0x0000000000000000ULL, 12, "-0.000000000000"},
    {0x8000, 0x0000000000000000ULL, 3, "-0.000"},
    // The smallest subnormal.
    {0x0000, 0x0000000000000001ULL, 3, "0.000"},
    // Infinities, whatever the count of decimals.
    {0x7FFF, 0x8000000000000000ULL, 12, "+Inf"},
    {0xFFFF, 0x8000000000000000ULL, 3, "-Inf"},
    // Exact small integers and halves at the third decimal, rounded away from
    // zero: 0.0625 -> 0.063, 2.5 -> 3 at one decimal less.
    {0x3FFF, 0x8000000000000000ULL, 3, "1.000"},
    {0x3FFB, 0x8000000000000000ULL, 3, "0.063"},
    {0xBFFB, 0x8000000000000000ULL, 3, "-0.063"},
    {0x4000, 0xA000000000000000ULL, 1, "2.5"},
    {0x4000, 0xA000000000000000ULL, 0, "3"},
    // 2^119, below the exponent form, and 2^120, the first in it.
    {0x4076, 0x8000000000000000ULL, 3,
     "664613997892457936000000000000000000.000"},
    {0x4077, 0x8000000000000000ULL, 3, " 1.3E+0036"},
    {0xC077, 0x8000000000000000ULL, 12, "-1.3E+0036"},
    // The largest finite value.
    {0x7FFE, 0xFFFFFFFFFFFFFFFFULL, 12, " 1.2E+4932"},
};

TEST(FormatFixedTest, Examples) {
  for (const Case& c : kExamples) {
    const Extended value = Extended::FromBits(c.sign_exponent, c.significand);
    EXPECT_EQ(FormatFixed(value, c.decimals), c.text)
        << Describe(value) << " with " << c.decimals << " decimals";
  }
}

TEST(FormatFixedTest, NotANumberAndInvalidEncodings) {
  EXPECT_EQ(FormatFixed(testing::kQuietNaN, 12), "NAN");
  // An exponent without its integer bit is no valid number.
  EXPECT_EQ(FormatFixed(Extended::FromBits(0x4000, 0x4000000000000000ULL), 3),
            "NAN");
}

TEST(FormatFixedTest, OddCountsOfDecimalsAreClampedNotTrusted) {
  const Extended one = Extended::FromInt(1);
  EXPECT_EQ(FormatFixed(one, -5), "1");
  EXPECT_EQ(FormatFixed(one, 1000), "1." + std::string(64, '0'));
}

// Rows generated offline by tests/calc/reference/generate_cases.py, which
// follows the reduction and rounding rules with exact rational arithmetic.
constexpr Case kReference[] = {
#include "reference/number_text_cases.inc"
};

TEST(FormatFixedTest, MatchesTheExactReference) {
  for (const Case& c : kReference) {
    const Extended value = Extended::FromBits(c.sign_exponent, c.significand);
    EXPECT_EQ(FormatFixed(value, c.decimals), c.text)
        << Describe(value) << " with " << c.decimals << " decimals";
  }
}

}  // namespace
}  // namespace calc
