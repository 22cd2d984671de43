// The checked operations must report each fault from the one operation that
// raised it, in the optimised build too, where the compiler would otherwise
// move x87 instructions across a flag test or drop unused products.
#include "calc/checked_ops.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "calc/extended.h"
#include "extended_testing.h"

namespace calc {
namespace {

using testing::Describe;
using testing::SameBits;

constexpr Extended kMax = std::numeric_limits<Extended>::max();
constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
constexpr Extended kTiny = std::numeric_limits<Extended>::denorm_min();

// Values the compiler cannot fold or reason about.
Extended Opaque(Extended v) {
  volatile Extended copy = v;
  return copy;
}

TEST(FloatErrorTest, CarriesItsFaultAndGermanMessage) {
  struct Case {
    FloatFault fault;
    const char* text;
  } cases[] = {
      {FloatFault::kInvalidOperation, "Ungültige Gleitkommaoperation"},
      {FloatFault::kDivisionByZero, "Gleitkommadivision durch Null"},
      {FloatFault::kOverflow, "Gleitkommaüberlauf"},
  };
  for (const Case& c : cases) {
    const FloatError error(c.fault);
    EXPECT_EQ(error.fault(), c.fault);
    EXPECT_EQ(std::string(error.what()), c.text);
  }
}

// Each faulting operation, with its result unused: the throw must still
// happen, and come from that operation.
TEST(CheckedOpsTest, FaultsAreReportedEvenWhenTheResultIsUnused) {
  struct Case {
    const char* name;
    Extended (*op)(Extended, Extended);
    Extended a, b;
    FloatFault fault;
  } cases[] = {
      {"max * 2", CheckedMultiply, kMax, 2, FloatFault::kOverflow},
      {"max + max", CheckedAdd, kMax, kMax, FloatFault::kOverflow},
      {"max / 0.5", CheckedDivide, kMax, 0.5L, FloatFault::kOverflow},
      {"1 / subnormal", CheckedDivide, 1, kTiny, FloatFault::kOverflow},
      {"1 / 0", CheckedDivide, 1, 0, FloatFault::kDivisionByZero},
      {"-1 / -0", CheckedDivide, -1, -0.0L, FloatFault::kDivisionByZero},
      {"0 / 0", CheckedDivide, 0, 0, FloatFault::kInvalidOperation},
      {"inf * 0", CheckedMultiply, kInf, 0, FloatFault::kInvalidOperation},
      {"inf + -inf", CheckedAdd, kInf, -kInf, FloatFault::kInvalidOperation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.op(Opaque(c.a), Opaque(c.b));
      ADD_FAILURE() << "no fault";
    } catch (const FloatError& error) {
      EXPECT_EQ(error.fault(), c.fault);
    }
  }
}

TEST(CheckedOpsTest, MaskedConditionsAreNoFaults) {
  // Underflow to a subnormal or zero, inexact results, infinity arithmetic
  // and subnormal operands pass silently.
  EXPECT_EQ(CheckedMultiply(Opaque(kTiny), Opaque(0.5L)), 0);
  EXPECT_EQ(CheckedDivide(Opaque(kTiny), Opaque(3)), 0);
  EXPECT_EQ(CheckedMultiply(Opaque(kInf), Opaque(1e-3L)), kInf);
  EXPECT_EQ(CheckedDivide(Opaque(1), Opaque(kInf)), 0);
  EXPECT_EQ(CheckedAdd(Opaque(kTiny), Opaque(kTiny)), 2 * kTiny);
  EXPECT_TRUE(SameBits(CheckedDivide(Opaque(1), Opaque(-kInf)), -0.0L));
}

TEST(CheckedOpsTest, StaleFlagsFromEarlierCodeDoNotLeakIn) {
  // Raise every fault flag in plain arithmetic, then compute cleanly with
  // operands that take the flag-reading path (a divisor below 1, magnitudes
  // beyond 2^8191).
  volatile Extended sink = Opaque(kMax) * 2 + Opaque(1) / Opaque(0);
  (void)sink;
  EXPECT_EQ(CheckedDivide(Opaque(1), Opaque(0.25L)), 4);
  sink = Opaque(0) / Opaque(0);
  EXPECT_EQ(CheckedMultiply(Opaque(0x1p9000L), Opaque(0x1p-9000L)), 1);
  sink = Opaque(kMax) * 2;
  EXPECT_EQ(CheckedAdd(Opaque(0x1p16381L), Opaque(-0x1p16381L)), 0);
}

// The asm operations must agree with the compiler's own x87 arithmetic bit
// for bit, operand order included (a / b, never b / a).
TEST(CheckedOpsTest, ResultsMatchPlainArithmetic) {
  std::mt19937_64 random(20261216);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  // Exponents over the whole range, so that both the plain path and the
  // flag-reading path of every operation are taken.
  std::uniform_int_distribution<int> exponent(-8300, 8300);
  for (int i = 0; i < 2000; ++i) {
    const Extended a =
        std::ldexp(static_cast<Extended>(mantissa(random)) *
                       Opaque(1.0L + static_cast<Extended>(i) / 7),
                   exponent(random));
    const Extended b = std::ldexp(static_cast<Extended>(mantissa(random)) / 3,
                                  exponent(random));
    if (b == 0 || !std::isfinite(a * b) || !std::isfinite(a / b)) continue;
    ASSERT_TRUE(SameBits(CheckedMultiply(a, b), Opaque(a) * Opaque(b)))
        << Describe(a) << " * " << Describe(b);
    ASSERT_TRUE(SameBits(CheckedDivide(a, b), Opaque(a) / Opaque(b)))
        << Describe(a) << " / " << Describe(b);
    ASSERT_TRUE(SameBits(CheckedAdd(a, b), Opaque(a) + Opaque(b)))
        << Describe(a) << " + " << Describe(b);
  }
}

TEST(ResetFloatingPointUnitTest, RestoresPrecisionRoundingAndClearsFlags) {
  // Disturb the control word: single precision, round toward zero.
  const unsigned short disturbed = 0x0C7F;
  __asm__ volatile("fldcw %0" : : "m"(disturbed));
  volatile Extended sink = Opaque(1) / Opaque(0);
  (void)sink;
  ResetFloatingPointUnit();
  unsigned short control = 0, status = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  __asm__ volatile("fnstsw %0" : "=m"(status));
  EXPECT_EQ(control & 0x0F3F, 0x033F) << std::hex << control;
  EXPECT_EQ(status & 0x3F, 0) << std::hex << status;
  // 1/3 rounded to nearest with a 64-bit significand.
  EXPECT_EQ(Describe(Opaque(1) / Opaque(3)),
            "0x3FFD'AAAAAAAAAAAAAAAB (0.333333333333333333342)");
}

}  // namespace
}  // namespace calc
