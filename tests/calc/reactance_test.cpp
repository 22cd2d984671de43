/*
 * Tests the two reactance formulas twice: on typed texts, compared as text with 12 decimals, and
 * on reference rows, compared bit for bit. Faults arrive as FloatError exceptions. Outcome turns
 * them into strings so that one table column can hold a number or a fault, and ExpectOutcome
 * checks them against the row's fault code. Both take the formula as a function pointer and so
 * serve XL and XC alike.
 */
#include "calc/reactance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "calc/extended_bits.h"
#include "calc/number_text.h"
#include "extended_testing.h"
#include "value_testing.h"

namespace calc {
namespace {

using testing::Describe;
using testing::Read;

struct Case {
  const char* frequency;
  const char* component;
  const char* inductive;   // FormatFixed(XL, 12), or the fault
  const char* capacitive;  // FormatFixed(XC, 12), or the fault
};

constexpr const char* kOverflow = "(overflow)";
constexpr const char* kZeroDivide = "(division by zero)";

std::string Outcome(Extended (*formula)(Extended, Extended), Extended f,
                    Extended x) {
  try {
    return FormatFixed(formula(f, x), 12);
  } catch (const FloatError& error) {
    switch (error.fault()) {
      case FloatFault::kOverflow:
        return kOverflow;
      case FloatFault::kDivisionByZero:
        return kZeroDivide;
      // Leaves the switch for the return below it, so a fault value without a case still yields a
      // string.
      case FloatFault::kInvalidOperation:
        break;
    }
    return "(invalid operation)";
  }
}

// Inputs as users type them, results as the result field shows them first.
constexpr Case kCases[] = {
    {"50", "100u", "0.031415926536", "31.830988618379"},
    {"-50", "100u", "-0.031415926536", "-31.830988618379"},
    {"-1e-10", "1e-10", "-0.000000000000",
     "-15915494309189533580.000000000000"},
    {"1e-3000", "1e-3000", "0.000000000000", kZeroDivide},
    {"1e4000", "1e1000", kOverflow, kOverflow},
    {"1e-2470", "1e-2470", "0.000000000000", kOverflow},
    {"1e30", "211000", "1325752099814892747000000000000000000.000000000000",
     "0.000000000000"},
    {"1e30", "212000", " 1.3E+0036", "0.000000000000"},
    {"1e6000", "1m", "+Inf", "0.000000000000"},
    {"-1e6000", "1m", "-Inf", "-0.000000000000"},
};

TEST(ReactanceTest, Formulas) {
  for (const Case& c : kCases) {
    // Read runs outside Outcome, so a fault while reading ends the test instead of counting as a
    // result. 1e6000 reads as infinity without a fault, which gives the Inf rows.
    const Extended f = Read(c.frequency), x = Read(c.component);
    EXPECT_EQ(Outcome(InductiveReactance, f, x), c.inductive)
        << "XL for " << c.frequency << " and " << c.component;
    // XC follows the size of 2 pi f x. For 1e-3000 twice the product underflows to zero and the
    // division faults; for 1e-2470 twice it stays a nonzero subnormal whose reciprocal overflows.
    EXPECT_EQ(Outcome(CapacitiveReactance, f, x), c.capacitive)
        << "XC for " << c.frequency << " and " << c.component;
  }
}

TEST(ReactanceTest, InfinityTimesZeroIsInvalid) {
  try {
    InductiveReactance(testing::kInfinity, Extended());
    // Reached only when the call returns; without it a missing fault would pass.
    ADD_FAILURE() << "no fault";
  } catch (const FloatError& error) {
    EXPECT_EQ(error.fault(), FloatFault::kInvalidOperation);
  }
}

// Rows generated offline by tests/calc/reference/generate_cases.py with
// exact rational arithmetic. Faults: 0 none, 1 overflow, 2 division by zero.
struct ReferenceRow {
  std::uint16_t f_se;
  std::uint64_t f_sig;
  std::uint16_t x_se;
  std::uint64_t x_sig;
  std::uint16_t xl_se;
  std::uint64_t xl_sig;
  int xl_fault;
  std::uint16_t xc_se;
  std::uint64_t xc_sig;
  int xc_fault;
};

constexpr ReferenceRow kReference[] = {
#include "reference/reactance_cases.inc"
};

// The expected bits matter only when the formula returns; once it throws, the fault code alone
// decides.
void ExpectOutcome(Extended (*formula)(Extended, Extended), Extended f,
                   Extended x, Extended expected, int fault, const char* name) {
  try {
    const Extended result = formula(f, x);
    EXPECT_EQ(fault, 0) << name << " of " << Describe(f) << ", " << Describe(x);
    EXPECT_TRUE(testing::SameBits(result, expected))
        << name << " of " << Describe(f) << ", " << Describe(x)
        << "\n  expected " << Describe(expected) << "\n  produced "
        << Describe(result);
  } catch (const FloatError& error) {
    // Code 0 also maps to kOverflow, so an unexpected overflow is caught by the EXPECT_NE below,
    // not by the comparison of faults. An invalid operation has no code and fails in every row.
    const FloatFault expected_fault =
        fault == 2 ? FloatFault::kDivisionByZero : FloatFault::kOverflow;
    EXPECT_NE(fault, 0) << name << " of " << Describe(f) << ", " << Describe(x)
                        << " faulted";
    EXPECT_EQ(error.fault(), expected_fault) << name;
  }
}

TEST(ReactanceTest, MatchesTheExactReference) {
  for (const ReferenceRow& row : kReference) {
    const Extended f = Extended::FromBits(row.f_se, row.f_sig);
    const Extended x = Extended::FromBits(row.x_se, row.x_sig);
    ExpectOutcome(InductiveReactance, f, x,
                  Extended::FromBits(row.xl_se, row.xl_sig), row.xl_fault,
                  "XL");
    ExpectOutcome(CapacitiveReactance, f, x,
                  Extended::FromBits(row.xc_se, row.xc_sig), row.xc_fault,
                  "XC");
  }
}

}  // namespace
}  // namespace calc
