/*
 * Checks the stored powers of ten bit for bit against reference rows, and the unit prefix factors
 * against written-out encodings. TableEntry maps an exponent to its table, so one loop can run
 * through all three. Prefixes are matched by position, so their order is tested too.
 */
#include "calc/powers_of_ten.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "calc/unit_prefixes.h"
#include "extended_testing.h"

namespace calc {
namespace {

struct Row {
  int power;
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};

// The nearest extended values, derived independently by
// tests/calc/reference/generate_cases.py.
constexpr Row kReference[] = {
#include "reference/powers_of_ten.inc"
};

// Takes 0 to 4608. From 32 on only multiples of the step have entries: 64 gives 64 / 32 - 1 = 1,
// the second entry, while 33 would truncate to 10^32.
Extended TableEntry(int power) {
  if (power < 32) return kPowersOfTen0To31[static_cast<std::size_t>(power)];
  if (power < 512) {
    return kPowersOfTen32To480[static_cast<std::size_t>(power / 32 - 1)];
  }
  return kPowersOfTen512To4608[static_cast<std::size_t>(power / 512 - 1)];
}

TEST(PowersOfTenTest, EveryEntryIsTheNearestExtendedValue) {
  for (const Row& row : kReference) {
    const Extended expected =
        Extended::FromBits(row.sign_exponent, row.significand);
    EXPECT_TRUE(testing::SameBits(TableEntry(row.power), expected))
        << "10^" << row.power << ": table "
        << testing::Describe(TableEntry(row.power)) << ", nearest "
        << testing::Describe(expected);
  }
}

TEST(PowersOfTenTest, PrefixFactorsHaveTheirBits) {
  struct Case {
    char letter;
    const char* bits;
  } cases[] = {
      {'p', "0x3FD7'8CBCCC096F5088CC"}, {'n', "0x3FE1'89705F4136B4A597"},
      {'u', "0x3FEB'8637BD05AF6C69B6"}, {'m', "0x3FF5'83126E978D4FDF3B"},
      {'k', "0x4008'FA00000000000000"}, {'K', "0x4008'FA00000000000000"},
      {'M', "0x4012'F424000000000000"}, {'G', "0x401C'EE6B280000000000"},
      {'T', "0x4026'E8D4A51000000000"},
  };
  // Stops here on a mismatch, before the loop could index past cases.
  ASSERT_EQ(std::size(cases), kUnitPrefixes.size());
  for (std::size_t i = 0; i < kUnitPrefixes.size(); ++i) {
    EXPECT_EQ(kUnitPrefixes[i].letter, cases[i].letter);
    EXPECT_EQ(testing::Describe(kUnitPrefixes[i].factor).substr(0, 23),
              cases[i].bits)
        << cases[i].letter;
  }
}

}  // namespace
}  // namespace calc
