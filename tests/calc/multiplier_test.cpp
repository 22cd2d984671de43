/*
 * Checks how a reactance and a selected item become display text: items 1 to 4 scale the value to
 * mOhm, Ohm, KOhm or MOhm, and any other index gives no text. Hand-written tables cover units,
 * signs, infinities and extreme sizes, then generated rows are replayed from their bits. A scaled
 * value too large for the format must surface as a FloatError carrying kOverflow, so the tests
 * accept either a text or that fault, as the row demands.
 */
#include "calc/multiplier.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "calc/extended_bits.h"
#include "calc/reactance.h"
#include "extended_testing.h"
#include "value_testing.h"

namespace calc {
namespace {

using testing::Describe;
using testing::Read;

TEST(MultiplierTextTest, EveryUnitOfTheTable) {
  const Extended fifty = Extended::FromInt(50);
  const Extended xc = CapacitiveReactance(fifty, Read("100u"));
  const Extended xl = InductiveReactance(fifty, Read("100u"));
  const Extended negative = CapacitiveReactance(-fifty, Read("100u"));
  const Extended inf = testing::kInfinity;
  struct Case {
    Extended reactance;
    // Index 1 is found at texts[0]. Negative values keep their minus even when the shown digits
    // are all 0, and the exponent form puts a space where the minus would stand.
    const char* texts[4];  // items 1 to 4
  } cases[] = {
      {xc, {"31830.989 mOhm", "31.831 Ohm", "0.032 KOhm", "0.000 MOhm"}},
      {xl, {"31.416 mOhm", "0.031 Ohm", "0.000 KOhm", "0.000 MOhm"}},
      {negative,
       {"-31830.989 mOhm", "-31.831 Ohm", "-0.032 KOhm", "-0.000 MOhm"}},
      {Extended(), {"0.000 mOhm", "0.000 Ohm", "0.000 KOhm", "0.000 MOhm"}},
      {inf, {"+Inf mOhm", "+Inf Ohm", "+Inf KOhm", "+Inf MOhm"}},
      {-inf, {"-Inf mOhm", "-Inf Ohm", "-Inf KOhm", "-Inf MOhm"}},
      {Read("6.2831853071795864776e40"),
       {" 6.3E+0043 mOhm", " 6.3E+0040 Ohm", " 6.3E+0037 KOhm",
        "62831853071795864800000000000000000.000 MOhm"}},
      // Subnormal results of the larger divisors are silent.
      {testing::kSmallestSubnormal,
       {"0.000 mOhm", "0.000 Ohm", "0.000 KOhm", "0.000 MOhm"}},
  };
  for (const Case& c : cases) {
    for (int index = 1; index <= 4; ++index) {
      EXPECT_EQ(MultiplierText(c.reactance, index).value_or("(none)"),
                c.texts[index - 1])
          << Describe(c.reactance) << " at item " << index;
    }
  }
}

TEST(MultiplierTextTest, OffAndNoSelectionLeaveTheFieldAlone) {
  // The two extremes of int catch an index that is adjusted by arithmetic before its range is
  // checked. The smallest is written as a subtraction because 2147483648 does not fit int.
  for (int index : {0, -1, 5, -2147483647 - 1, 2147483647}) {
    EXPECT_EQ(MultiplierText(Read("31.8"), index), std::nullopt) << index;
  }
}

TEST(MultiplierTextTest, MilliIsADivisionByTheInexactFactor) {
  // Dividing by the factor just below 10^-3 can differ in the last bit from
  // multiplying by 1000; 1 / milli is such a case.
  EXPECT_EQ(MultiplierText(Extended::FromInt(1), 1), "1000.000 mOhm");
  // In milliohms this is 1.2e4932, just above the largest finite value of about 1.19e4932, whereas
  // 1.1e4929 becomes 1.1e4932 and still fits.
  const Extended beyond = Read("1.2e4929");
  try {
    MultiplierText(beyond, 1);
    ADD_FAILURE() << "no overflow for " << Describe(beyond);
  } catch (const FloatError& error) {
    EXPECT_EQ(error.fault(), FloatFault::kOverflow);
  }
  EXPECT_EQ(MultiplierText(beyond, 2), " 1.2E+4929 Ohm");
  EXPECT_EQ(MultiplierText(Read("1.1e4929"), 1), " 1.1E+4932 mOhm");
}

struct ReferenceRow {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  int index;
  const char* text;  // nullptr: the field stays as it is
  // When set, the call must throw, and text is not compared.
  bool overflow;
};

constexpr ReferenceRow kReference[] = {
#include "reference/multiplier_cases.inc"
};

TEST(MultiplierTextTest, MatchesTheExactReference) {
  for (const ReferenceRow& row : kReference) {
    const Extended r = Extended::FromBits(row.sign_exponent, row.significand);
    try {
      const std::optional<std::string> text = MultiplierText(r, row.index);
      EXPECT_FALSE(row.overflow) << Describe(r) << " at " << row.index;
      // A null text is replaced before the comparison, since comparing a std::string with a null
      // pointer is undefined.
      EXPECT_EQ(text.value_or("(none)"), row.text ? row.text : "(none)")
          << Describe(r) << " at " << row.index;
    } catch (const FloatError& error) {
      EXPECT_TRUE(row.overflow) << Describe(r) << " at " << row.index;
      EXPECT_EQ(error.fault(), FloatFault::kOverflow);
    }
  }
}

}  // namespace
}  // namespace calc
