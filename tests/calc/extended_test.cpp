// The rules of calc::Extended on every processor: one row per rule, with the
// result bits the x87 unit gives for those operands (each row was run on the
// unit when it was written; the oracle suite keeps comparing at random).
#include "calc/extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "extended_operands.h"

namespace calc {
namespace {

using testing::Hex;
using testing::SameBits;

// Builds an operand from its raw fields: bit 15 is the sign, the low 15 bits are the biased
// exponent, and a normal encoding is worth significand * 2^(exponent - 16383 - 63). X(0x4000,
// 0xC000000000000000) is thus 1.5 * 2 = 3. Working from bits keeps the rounding of decimal
// literals out of the tables and lets them hold encodings such as kUnnormal that no literal can
// spell.
constexpr Extended X(std::uint16_t sign_exponent, std::uint64_t significand) {
  return Extended::FromBits(sign_exponent, significand);
}

// Named encodings.
constexpr Extended kZero = X(0x0000, 0);
constexpr Extended kNegativeZero = X(0x8000, 0);
constexpr Extended kOne = X(0x3FFF, 0x8000000000000000);
constexpr Extended kMinusOne = X(0xBFFF, 0x8000000000000000);
constexpr Extended kTwo = X(0x4000, 0x8000000000000000);
constexpr Extended kThree = X(0x4000, 0xC000000000000000);
constexpr Extended kHalf = X(0x3FFE, 0x8000000000000000);
constexpr Extended kOnePlusUlp = X(0x3FFF, 0x8000000000000001);  // 1 + 2^-63
constexpr Extended kMax = X(0x7FFE, 0xFFFFFFFFFFFFFFFF);
constexpr Extended kMinNormal = X(0x0001, 0x8000000000000000);
// One unit of 2^-16445 below kMinNormal. Exponent field 0 has the same scale as field 1, so the
// subnormals continue downwards from the normals without a gap.
constexpr Extended kMaxSubnormal = X(0x0000, 0x7FFFFFFFFFFFFFFF);
constexpr Extended kMinSubnormal = X(0x0000, 1);
// Exponent field 0 with the integer bit set: the value of kMinNormal in different bits.
// Comparisons must find the two equal, while SameBits tells them apart, so a row can check that
// arithmetic returns the normal encoding.
constexpr Extended kPseudoDenormal = X(0x0000, 0x8000000000000000);
constexpr Extended kInf = X(0x7FFF, 0x8000000000000000);
constexpr Extended kMinusInf = X(0xFFFF, 0x8000000000000000);
// The quiet NaNs differ in their lowest bits or in their sign, which is how a row shows which of
// two NaN operands became the result.
constexpr Extended kQuietNaN = X(0x7FFF, 0xC000000000000001);
constexpr Extended kQuietNaN2 = X(0x7FFF, 0xC000000000000002);
constexpr Extended kNegativeQuietNaN = X(0xFFFF, 0xC000000000000001);
// Bit 62 clear marks the NaN as signalling. The lowest bit has to stay set, because without a
// nonzero fraction these would be the bits of kInf.
constexpr Extended kSignallingNaN = X(0x7FFF, 0x8000000000000001);
// A nonzero exponent field with the integer bit clear. Arithmetic and comparisons must refuse this
// encoding and the two below it as invalid instead of reading them as a number, an infinity or a
// NaN.
constexpr Extended kUnnormal = X(0x3FFF, 0x4000000000000000);
constexpr Extended kPseudoInfinity = X(0x7FFF, 0);
constexpr Extended kPseudoNaN = X(0x7FFF, 0x4000000000000000);

// The result of one operation: its bits, or its fault.
struct Expected {
  // Both constructors must stay implicit: table rows put an Extended or a FloatFault in the same
  // column, and Outcome returns either one directly.
  constexpr Expected(Extended v) : value(v) {}    // NOLINT: rows read better
  constexpr Expected(FloatFault f) : fault(f) {}  // NOLINT
  // Stays at the default +0 when a fault is held, so it has no meaning until fault is known to be
  // empty.
  Extended value;
  std::optional<FloatFault> fault;
};

constexpr FloatFault kInvalid = FloatFault::kInvalidOperation;
constexpr FloatFault kDivisionByZero = FloatFault::kDivisionByZero;
constexpr FloatFault kOverflow = FloatFault::kOverflow;

// The text of what() is copied into the returned string before the temporary FloatError is
// destroyed, so no pointer outlives it.
std::string Show(const Expected& e) {
  return e.fault ? FloatError(*e.fault).what() : Hex(e.value);
}

// Folds both endings of an operation, a value or a thrown FloatError, into one Expected that can
// be compared with a table row. The operation comes as a callable because it has to run inside the
// try block; an exception of another type passes through and fails the test.
template <typename Operation>
Expected Outcome(Operation op) {
  try {
    return op();
  } catch (const FloatError& error) {
    return error.fault();
  }
}

// A fault on one side and a value on the other compare unequal, since an empty optional differs
// from a set one. Without faults the bits decide, so +0 and -0 differ here and a NaN equals
// itself, neither of which operator== could offer.
bool Same(const Expected& a, const Expected& b) {
  if (a.fault || b.fault) return a.fault == b.fault;
  return SameBits(a.value, b.value);
}

struct BinaryCase {
  const char* rule;
  Extended a, b;
  Expected expected;
};

TEST(ExtendedTest, Multiplication) {
  // The subnormal rows count in units of 2^-16445: half a unit ties to 0, one and a half ties to
  // 2, and three quarters rounds up to 1. The NaN rows fix the precedence: a signalling NaN or a
  // refused encoding is invalid even beside a quiet NaN, and a quiet NaN in turn wins over zero.
  const BinaryCase cases[] = {
      {"exact", kThree, kHalf, X(0x3FFF, 0xC000000000000000)},
      {"sign of a product", kMinusOne, kThree, X(0xC000, 0xC000000000000000)},
      {"tie rounds to even (down)", kThree, kOnePlusUlp,
       X(0x4000, 0xC000000000000002)},
      {"tie rounds to even (up)", X(0x4000, 0xC000000000000000),
       X(0x3FFF, 0x8000000000000003), X(0x4000, 0xC000000000000004)},
      {"above half rounds up", kOnePlusUlp, kOnePlusUlp,
       X(0x3FFF, 0x8000000000000002)},
      {"rounding carries into the exponent", X(0x3FFF, 0xFFFFFFFFFFFFFFFF),
       X(0x3FFF, 0x8000000000000001), X(0x4000, 0x8000000000000000)},
      {"zero times negative", kZero, kMinusOne, kNegativeZero},
      {"gradual underflow", kMinNormal, kHalf, X(0x0000, 0x4000000000000000)},
      {"subnormal tie to even zero", kMinSubnormal, kHalf, kZero},
      {"subnormal tie to even two", kMinSubnormal,
       X(0x3FFF, 0xC000000000000000), X(0x0000, 2)},
      {"subnormal above half", kMinSubnormal, X(0x3FFE, 0xC000000000000000),
       X(0x0000, 1)},
      {"underflow to negative zero", X(0x8001, 0x8000000000000000),
       X(0x3FBE, 0x8000000000000000), kNegativeZero},
      {"subnormal rounds up to the smallest normal", kMaxSubnormal, kOnePlusUlp,
       kMinNormal},
      {"pseudo-denormal counts as 2^-16382", kPseudoDenormal, kOne, kMinNormal},
      {"largest finite times one", kMax, kOne, kMax},
      {"overflow", kMax, kTwo, kOverflow},
      {"overflow by rounding", X(0x3FFF, 0xFFFFFFFFFFFFFFFF),
       X(0x7FFE, 0x8000000000000001), kOverflow},
      {"infinity times finite", kInf, X(0xBFF0, 0x8000000000000000), kMinusInf},
      {"infinity times zero", kInf, kZero, kInvalid},
      {"zero times infinity", kNegativeZero, kInf, kInvalid},
      {"quiet NaN passes", kOne, kNegativeQuietNaN, kNegativeQuietNaN},
      {"quiet NaN times zero", kQuietNaN, kZero, kQuietNaN},
      {"larger NaN significand wins", kQuietNaN, kQuietNaN2, kQuietNaN2},
      {"equal NaN significands: the positive", kNegativeQuietNaN, kQuietNaN,
       kQuietNaN},
      {"signalling NaN", kSignallingNaN, kOne, kInvalid},
      {"signalling beside quiet NaN", kQuietNaN, kSignallingNaN, kInvalid},
      {"unnormal", kUnnormal, kOne, kInvalid},
      {"pseudo-infinity", kPseudoInfinity, kOne, kInvalid},
      {"pseudo-NaN beside quiet NaN", kQuietNaN, kPseudoNaN, kInvalid},
  };
  for (const BinaryCase& c : cases) {
    const Expected got = Outcome([&] { return c.a * c.b; });
    EXPECT_TRUE(Same(got, c.expected))
        << c.rule << ": " << Hex(c.a) << " * " << Hex(c.b) << " gave "
        << Show(got) << ", want " << Show(c.expected);
  }
}

TEST(ExtendedTest, Division) {
  // 1/3 leaves 2/3 of a unit beyond the last bit, so its pattern of A digits ends in B, while 1/7
  // leaves 1/7 of a unit and is cut. A zero divisor is a division by zero just for a finite
  // nonzero dividend: 0/0 is invalid, and infinity or a quiet NaN passes without a fault.
  const BinaryCase cases[] = {
      {"one third", kOne, kThree, X(0x3FFD, 0xAAAAAAAAAAAAAAAB)},
      {"two thirds", kTwo, kThree, X(0x3FFE, 0xAAAAAAAAAAAAAAAB)},
      {"rounded down", kOne, X(0x4001, 0xE000000000000000),
       X(0x3FFC, 0x9249249249249249)},
      {"sign of a quotient", kThree, kMinusOne, X(0xC000, 0xC000000000000000)},
      {"exact", kThree, kTwo, X(0x3FFF, 0xC000000000000000)},
      {"gradual underflow", kMinNormal, kThree, X(0x0000, 0x2AAAAAAAAAAAAAAB)},
      {"subnormal dividend", kMinSubnormal, kHalf, X(0x0000, 2)},
      {"division by zero", kOne, kZero, kDivisionByZero},
      {"negative by negative zero", kMinusOne, kNegativeZero, kDivisionByZero},
      {"subnormal by zero", kMinSubnormal, kZero, kDivisionByZero},
      {"zero by zero", kZero, kZero, kInvalid},
      {"infinity by zero: no fault", kInf, kZero, kInf},
      {"minus infinity by zero", kMinusInf, kZero, kMinusInf},
      {"infinity by infinity", kInf, kMinusInf, kInvalid},
      {"finite by infinity", kOne, kMinusInf, kNegativeZero},
      {"overflow", kMax, kHalf, kOverflow},
      {"one by the smallest subnormal", kOne, kMinSubnormal, kOverflow},
      {"quiet NaN by zero", kQuietNaN, kZero, kQuietNaN},
      {"equal NaN significands: the positive", kQuietNaN, kNegativeQuietNaN,
       kQuietNaN},
      {"signalling NaN", kOne, kSignallingNaN, kInvalid},
      {"unnormal divisor", kOne, kUnnormal, kInvalid},
  };
  for (const BinaryCase& c : cases) {
    const Expected got = Outcome([&] { return c.a / c.b; });
    EXPECT_TRUE(Same(got, c.expected))
        << c.rule << ": " << Hex(c.a) << " / " << Hex(c.b) << " gave "
        << Show(got) << ", want " << Show(c.expected);
  }
}

TEST(ExtendedTest, Addition) {
  // Neighbours just above 1 lie 2^-63 apart, so this is exactly half a step. Added to 1 it ties
  // back to the even 1; added to 1 + 2^-63 it ties up to 1 + 2^-62.
  constexpr Extended kHalfUlpOfOne = X(0x3FBF, 0x8000000000000000);  // 2^-64
  // Addends with widely different exponents must still round correctly: 1 - 2^-16382 is 1 again,
  // although the spacing just below 1 is half of that above it. Cancellation must shift the result
  // up to a normal encoding: three units less one unit of 2^-63 leaves 2^-62, exponent field
  // 0x3FC1.
  const BinaryCase cases[] = {
      {"x + -x is +0", kOne, kMinusOne, kZero},
      {"-0 + -0", kNegativeZero, kNegativeZero, kNegativeZero},
      {"-0 + +0", kNegativeZero, kZero, kZero},
      {"tie to even stays", kOne, kHalfUlpOfOne, kOne},
      {"tie to even goes up", kOnePlusUlp, kHalfUlpOfOne,
       X(0x3FFF, 0x8000000000000002)},
      {"above half", kOne, X(0x3FBF, 0x8000000000000001), kOnePlusUlp},
      {"far smaller addend", kOne, X(0x0001, 0x8000000000000000), kOne},
      {"far smaller subtrahend", kOne, X(0x8001, 0x8000000000000000), kOne},
      {"cancellation", X(0x3FFF, 0x8000000000000003),
       X(0xBFFF, 0x8000000000000001), X(0x3FC1, 0x8000000000000000)},
      {"rounding carries into the exponent", X(0x3FFF, 0xFFFFFFFFFFFFFFFF),
       kHalfUlpOfOne, kTwo},
      {"sum carries", X(0x3FFF, 0xFFFFFFFFFFFFFFFF), kOnePlusUlp,
       X(0x4000, 0xC000000000000000)},
      {"subnormals add into a normal", X(0x0000, 0x4000000000000000),
       X(0x0000, 0x4000000000000000), kMinNormal},
      {"difference of normals is subnormal", kMinNormal,
       X(0x8000, 0x7FFFFFFFFFFFFFFF), kMinSubnormal},
      {"pseudo-denormal plus zero is normalised", kPseudoDenormal, kZero,
       kMinNormal},
      {"overflow", kMax, kMax, kOverflow},
      {"infinity plus finite", kMinusInf, kMax, kMinusInf},
      {"infinity plus infinity", kInf, kInf, kInf},
      {"infinity minus infinity", kInf, kMinusInf, kInvalid},
      {"quiet NaN plus infinity", kMinusInf, kQuietNaN, kQuietNaN},
      {"signalling NaN", kSignallingNaN, kZero, kInvalid},
      {"pseudo-infinity", kZero, kPseudoInfinity, kInvalid},
  };
  for (const BinaryCase& c : cases) {
    const Expected got = Outcome([&] { return c.a + c.b; });
    EXPECT_TRUE(Same(got, c.expected))
        << c.rule << ": " << Hex(c.a) << " + " << Hex(c.b) << " gave "
        << Show(got) << ", want " << Show(c.expected);
  }
}

TEST(ExtendedTest, RoundToIntegral) {
  // Ties go to the even integer, so 2.5 gives 2 and 3.5 gives 4, and a result of zero keeps the
  // sign of its operand. With a binary exponent of 63 or more there are no fraction bits left, as
  // in the row with exponent field 0x4045, and the bits must come back unchanged.
  const struct {
    const char* rule;
    Extended x;
    Expected expected;
  } cases[] = {
      {"2.5 to even 2", X(0x4000, 0xA000000000000000), kTwo},
      {"3.5 to even 4", X(0x4000, 0xE000000000000000),
       X(0x4001, 0x8000000000000000)},
      {"-2.75", X(0xC000, 0xB000000000000000), X(0xC000, 0xC000000000000000)},
      {"0.5 to even zero", kHalf, kZero},
      {"-0.5 keeps its sign", X(0xBFFE, 0x8000000000000000), kNegativeZero},
      {"just above one half", X(0x3FFE, 0x8000000000000001), kOne},
      {"-0.3", X(0xBFFD, 0x9999999999999999), kNegativeZero},
      {"2^63 - 1/2 to even 2^63", X(0x403D, 0xFFFFFFFFFFFFFFFF),
       X(0x403E, 0x8000000000000000)},
      {"integral already", X(0x4045, 0x8000000000000001),
       X(0x4045, 0x8000000000000001)},
      {"negative subnormal", X(0x8000, 5), kNegativeZero},
      {"pseudo-denormal", kPseudoDenormal, kZero},
      {"infinity", kMinusInf, kMinusInf},
      {"quiet NaN", kQuietNaN, kQuietNaN},
      {"signalling NaN", kSignallingNaN, kInvalid},
      {"unnormal", kUnnormal, kInvalid},
  };
  for (const auto& c : cases) {
    const Expected got = Outcome([&] { return RoundToIntegral(c.x); });
    EXPECT_TRUE(Same(got, c.expected))
        << c.rule << ": " << Hex(c.x) << " gave " << Show(got) << ", want "
        << Show(c.expected);
  }
}

TEST(ExtendedTest, ComparisonsOrderByValue) {
  // Each row: a < b, a == b or a > b, as fcom finds it.
  const struct {
    // Pairs of different bits may still be equal in value: -0 with +0, and the pseudo-denormal
    // with the smallest normal.
    Extended a, b;
    int order;
  } cases[] = {
      {kOne, kTwo, -1},
      {kMinusOne, kOne, -1},
      {kMinusOne, X(0xBFFE, 0x8000000000000000), -1},
      {kNegativeZero, kZero, 0},
      {kMinusOne, kZero, -1},
      {kPseudoDenormal, kMinNormal, 0},
      {kMaxSubnormal, kPseudoDenormal, -1},
      {kMinSubnormal, kZero, 1},
      {X(0x8000, 1), kNegativeZero, -1},
      {kInf, kMax, 1},
      {kMinusInf, X(0xFFFE, 0xFFFFFFFFFFFFFFFF), -1},
      {kInf, kInf, 0},
  };
  for (const auto& c : cases) {
    // Running each pair both ways round catches an ordering that treats its operands unequally,
    // for example one that handles the sign of the left operand alone.
    for (const bool swapped : {false, true}) {
      const Extended a = swapped ? c.b : c.a, b = swapped ? c.a : c.b;
      const int order = swapped ? -c.order : c.order;
      const std::string operands = Hex(a) + " <=> " + Hex(b);
      // The six operators are checked separately against one order, so that none can disagree with
      // the others.
      EXPECT_EQ(a == b, order == 0) << operands;
      EXPECT_EQ(a != b, order != 0) << operands;
      EXPECT_EQ(a < b, order < 0) << operands;
      EXPECT_EQ(a <= b, order <= 0) << operands;
      EXPECT_EQ(a > b, order > 0) << operands;
      EXPECT_EQ(a >= b, order >= 0) << operands;
    }
  }
}

// Unlike arithmetic, where a quiet NaN passes through, an ordered comparison has no result to
// carry it and must throw. The odd operand is tried on both sides, next to an ordinary 1.
TEST(ExtendedTest, ComparingANaNOrRejectedEncodingIsInvalid) {
  for (const Extended odd :
       {kQuietNaN, kSignallingNaN, kUnnormal, kPseudoInfinity, kPseudoNaN}) {
    for (const bool left : {false, true}) {
      const Extended a = left ? odd : kOne, b = left ? kOne : odd;
      try {
        (void)(a < b);
        // Reached when the comparison returns instead of throwing. The explicit try block is
        // needed because the fault inside the exception is checked too.
        ADD_FAILURE() << Hex(a) << " < " << Hex(b) << " did not throw";
      } catch (const FloatError& error) {
        EXPECT_EQ(error.fault(), kInvalid) << Hex(a) << " < " << Hex(b);
      }
    }
  }
  // Equality throws as well, even for identical bits; code that looks for a NaN with x != x would
  // therefore throw, and has to call IsNaN.
  EXPECT_THROW((void)(kQuietNaN == kQuietNaN), FloatError);
}

TEST(ExtendedTest, IntegerConversionsAreExact) {
  // The 64-bit significand holds any 64-bit integer, so nothing is rounded. The largest int64_t,
  // 2^63 - 1, has 63 bits and is shifted left once, hence the final E. The magnitude of the
  // smallest, 2^63, does not fit int64_t, so plain signed negation would overflow on it.
  const struct {
    std::int64_t v;
    Extended expected;
  } signed_cases[] = {
      {0, kZero},
      {1, kOne},
      {-1, kMinusOne},
      {3, kThree},
      {std::numeric_limits<std::int64_t>::max(), X(0x403D, 0xFFFFFFFFFFFFFFFE)},
      {std::numeric_limits<std::int64_t>::min(), X(0xC03E, 0x8000000000000000)},
  };
  for (const auto& c : signed_cases) {
    EXPECT_TRUE(SameBits(Extended::FromInt(c.v), c.expected))
        << c.v << " gave " << Hex(Extended::FromInt(c.v));
  }
  const struct {
    std::uint64_t v;
    Extended expected;
  } unsigned_cases[] = {
      {0, kZero},
      {10, X(0x4002, 0xA000000000000000)},
      {~std::uint64_t{0}, X(0x403E, 0xFFFFFFFFFFFFFFFF)},
  };
  for (const auto& c : unsigned_cases) {
    EXPECT_TRUE(SameBits(Extended::FromUint(c.v), c.expected))
        << c.v << " gave " << Hex(Extended::FromUint(c.v));
  }
  // Both are constant expressions, for tables of constants.
  static_assert(Extended::FromUint(1).sign_exponent() == 0x3FFF);
  // 2 has exponent field 0x4000, and the sign bit makes it 0xC000.
  static_assert(Extended::FromInt(-2).sign_exponent() == 0xC000);
}

TEST(ExtendedTest, ClassificationOfEncodings) {
  const struct {
    const char* name;
    Extended x;
    // A refused encoding answers false to zero, infinite, nan and finite alike, so "not NaN and
    // not infinite" does not imply a usable number; IsSupported or IsFinite must be asked. The
    // sign is read from its bit even for zeros and NaNs.
    bool negative, zero, infinite, nan, supported, finite;
  } cases[] = {
      {"+0", kZero, false, true, false, false, true, true},
      {"-0", kNegativeZero, true, true, false, false, true, true},
      {"-1", kMinusOne, true, false, false, false, true, true},
      {"subnormal", kMinSubnormal, false, false, false, false, true, true},
      {"pseudo-denormal", kPseudoDenormal, false, false, false, false, true,
       true},
      {"-inf", kMinusInf, true, false, true, false, true, false},
      {"quiet NaN", kNegativeQuietNaN, true, false, false, true, true, false},
      {"signalling NaN", kSignallingNaN, false, false, false, true, true,
       false},
      {"unnormal", kUnnormal, false, false, false, false, false, false},
      {"pseudo-infinity", kPseudoInfinity, false, false, false, false, false,
       false},
      {"pseudo-NaN", kPseudoNaN, false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.x.IsNegative(), c.negative) << c.name;
    EXPECT_EQ(c.x.IsZero(), c.zero) << c.name;
    EXPECT_EQ(c.x.IsInfinite(), c.infinite) << c.name;
    EXPECT_EQ(c.x.IsNaN(), c.nan) << c.name;
    EXPECT_EQ(c.x.IsSupported(), c.supported) << c.name;
    EXPECT_EQ(c.x.IsFinite(), c.finite) << c.name;
    // Abs and negation touch the sign bit only, whatever the encoding.
    EXPECT_EQ(c.x.Abs().sign_exponent(), c.x.sign_exponent() & 0x7FFF)
        << c.name;
    // Negation is a bit flip and not 0 - x, which would turn +0 into +0 and raise a fault on a
    // signalling NaN.
    EXPECT_EQ((-c.x).sign_exponent(), c.x.sign_exponent() ^ 0x8000) << c.name;
    EXPECT_EQ((-c.x).significand(), c.x.significand()) << c.name;
  }
  // The default must be +0 at compile time as well; Expected leaves its value in this state when
  // it holds a fault.
  constexpr Extended kDefault;
  static_assert(kDefault.sign_exponent() == 0 && kDefault.significand() == 0);
}

// BinaryExponent is that of the leading set bit, so the smallest subnormal gives -16382 - 63 =
// -16445. ToUint64 drops the sign and the fraction: 12.75 gives 12 and -0.75 gives 0. Since kMax
// gives 0 too, the integer alone does not reveal a magnitude of 2^64 or more; the exponent, above
// 63, does.
TEST(ExtendedTest, ExponentAndIntegerOfAMagnitude) {
  const struct {
    Extended x;
    int binary_exponent;
    std::uint64_t integer;
  } cases[] = {
      {kOne, 0, 1},
      {X(0xBFFE, 0xC000000000000000), -1, 0},  // -0.75
      {X(0x4002, 0xCC00000000000000), 3, 12},  // 12.75
      {X(0x403E, 0xFFFFFFFFFFFFFFFF), 63, ~std::uint64_t{0}},
      {kMinSubnormal, -16445, 0},
      {kPseudoDenormal, -16382, 0},
      {kMax, 16383, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.x.BinaryExponent(), c.binary_exponent) << Hex(c.x);
    EXPECT_EQ(c.x.ToUint64(), c.integer) << Hex(c.x);
  }
}

// The same bits as the x87 unit on every processor: the digest of many
// random outcomes equals the one the oracle suite takes from the unit.
struct TypeOperations {
  // Reduces an outcome to the words the digest takes in. The flag must be looked at first, as it
  // decides whether the fault or the value counts.
  static testing::OutcomeWords Words(const extended_internal::Outcome& o) {
    return o.faulted ? testing::WordsOf(o.fault) : testing::WordsOf(o.value);
  }
  // This and the next three methods call the Try functions, which report a fault inside the
  // Outcome instead of throwing, so these operations do not go through the throwing operators used
  // by the tables above.
  testing::OutcomeWords Multiply(Extended a, Extended b) const {
    return Words(extended_internal::TryMultiply(a, b));
  }
  testing::OutcomeWords Divide(Extended a, Extended b) const {
    return Words(extended_internal::TryDivide(a, b));
  }
  testing::OutcomeWords Add(Extended a, Extended b) const {
    return Words(extended_internal::TryAdd(a, b));
  }
  testing::OutcomeWords RoundToIntegral(Extended x) const {
    return Words(extended_internal::TryRoundToIntegral(x));
  }
  // Returns a plain integer, which has no place for a fault, so it does not pass through Words.
  int Order(Extended a, Extended b) const {
    return extended_internal::Order(a, b);
  }
};

TEST(ExtendedTest, RandomOutcomesHaveTheDigestOfTheX87Unit) {
  // A digest shows that some outcome differs but not which one; the tables above are the place to
  // look for the rule. The second call in the message runs just on failure and prints the new
  // digest.
  EXPECT_EQ(testing::OutcomeDigest(TypeOperations()),
            testing::kX87OutcomeDigest)
      << std::hex << "digest 0x" << testing::OutcomeDigest(TypeOperations());
}

TEST(FloatErrorTest, CarriesItsFaultAndAShortText) {
  const struct {
    FloatFault fault;
    const char* text;
  } cases[] = {
      {FloatFault::kInvalidOperation, "invalid floating-point operation"},
      {FloatFault::kDivisionByZero, "floating-point division by zero"},
      {FloatFault::kOverflow, "floating-point overflow"},
  };
  for (const auto& c : cases) {
    const FloatError error(c.fault);
    EXPECT_EQ(error.fault(), c.fault);
    // Wrapped in std::string because EXPECT_EQ on two char pointers would compare addresses
    // instead of text.
    EXPECT_EQ(std::string(error.what()), c.text);
  }
}

}  // namespace
}  // namespace calc
