#include "calc/value_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "calc/extended_bits.h"
#include "extended_testing.h"

namespace calc {
namespace {

using testing::Describe;
using testing::Printable;

// The value in 21 significant digits, enough to tell extended values apart.
std::string Digits21(Extended value) { return testing::Decimal(value, 21); }

struct UsableCase {
  std::string_view text;
  const char* value;  // 21 significant digits
};

// Texts as users type them, with the values their steps give; a factor below
// 1 leaves its deviation in the last digits.
constexpr UsableCase kUsable[] = {
    {"50", "50"},
    {"100u", "0.000100000000000000000001"},
    {"4k7", "4700"},
    {"4K7", "4700"},
    {"2,2u", "2.20000000000000000012e-06"},
    {"2u2", "2.20000000000000000012e-06"},
    {"1,5k", "1500"},
    {"k5", "500"},
    {"M5", "500000"},
    {"1m5", "0.00149999999999999999988"},
    {"1500m", "1.49999999999999999989"},
    {"10M", "10000000"},
    {"3G", "3000000000"},
    {"2T", "2000000000000"},
    {"22n", "2.20000000000000000002e-08"},
    {"47p", "4.70000000000000000013e-11"},
    {"1e-6", "1.00000000000000000004e-06"},
    {"5E3k", "5000000"},
    {"-50", "-50"},
    {"+5", "5"},
    {"  50", "50"},
    {",5", "0.5"},
    {"5,", "5"},
    {"5.", "5"},
    {"-,5k", "-500"},
    {"1e4920T", "9.99999999999999999942e+4931"},
    {"1e5120", "inf"},
    {"0e6000", "inf"},
    {"-1e6000", "-inf"},
};

TEST(ReadValueTest, UsableTexts) {
  for (const UsableCase& c : kUsable) {
    const ValueReading reading = ReadValue(c.text);
    EXPECT_FALSE(reading.rejected_at.has_value())
        << Printable(c.text) << " rejected at " << *reading.rejected_at;
    EXPECT_EQ(Digits21(reading.value), c.value)
        << Printable(c.text) << " gave " << Describe(reading.value);
  }
}

struct RejectedCase {
  std::string_view text;
  int position;
};

// Every kind of error position: 0 for a well-formed zero, the first character
// that does not fit, and the length + 1 for a text that ends too early.
constexpr RejectedCase kRejected[] = {
    {"0", 0},
    {"0u", 0},
    {"-0", 0},
    {".", 0},
    {"e5", 0},
    {"000.000e+12", 0},
    {"1e-5120", 0},
    {"50 ", 3},
    {"5mm", 2},
    {"4k7k", 2},
    {"1k2m3", 4},
    {"1,000,000", 6},
    {"1.2.3", 4},
    {"5 k", 2},
    {"", 1},
    {"u", 1},
    {"   ", 4},
    {"-", 2},
    {"+", 2},
    {"1e", 3},
    {"1e+", 4},
    {"1e-", 4},
    {"1ex", 3},
    {"1e5.", 4},
    {"1e+-5", 4},
    {"3g", 2},
    {"3t", 2},
    {"3P", 2},
    {"3N", 2},
    {"3U", 2},
    {"abc", 1},
    {"100\xB5", 4},  // the micro sign is no prefix letter
    {"\t5", 1},
    {"5\t", 2},
    {"+-5", 2},
    {"5-", 2},
    {"5k,5", 3},
    {"2,2,2u", 4},
    {std::string_view("5\0", 2), 2},
    {std::string_view("\0", 1), 1},
    {"\xFF", 1},
    // A byte next to the digits in a run of eight: ':' and '/' border the
    // digits, 0xB0 and 0xF9 share their low nibble, 0xFA carries when 6 is
    // added to it.
    {"1234567:9", 8},
    {"12345678/", 9},
    {"1.2345678\xB9", 10},
    {"123456789012345\xF9", 16},
    {"\3722345678", 1},  // \372 is 0xFA (a hex escape would take the 2)
};

TEST(ReadValueTest, UnusableTextsNameTheirPosition) {
  for (const RejectedCase& c : kRejected) {
    const ValueReading reading = ReadValue(c.text);
    ASSERT_TRUE(reading.rejected_at.has_value())
        << Printable(c.text) << " read as " << Describe(reading.value);
    EXPECT_EQ(*reading.rejected_at, c.position) << Printable(c.text);
    EXPECT_TRUE(testing::SameBits(reading.value, Extended()))
        << Printable(c.text) << " holds " << Describe(reading.value);
  }
}

TEST(ReadValueTest, UnderflowAfterScalingIsZeroWithoutRejection) {
  const ValueReading reading = ReadValue("1e-4940p");
  EXPECT_FALSE(reading.rejected_at.has_value());
  EXPECT_TRUE(reading.value.IsZero()) << Describe(reading.value);
  // A subnormal result before scaling is still usable.
  const ValueReading subnormal = ReadValue("1e-4940");
  EXPECT_FALSE(subnormal.rejected_at.has_value());
  EXPECT_EQ(subnormal.value.sign_exponent(), 0) << Describe(subnormal.value);
  EXPECT_NE(subnormal.value.significand(), 0u) << Describe(subnormal.value);
}

TEST(ReadValueTest, NumbersBeyondTheRangeOverflow) {
  const std::string many_nines(4933, '9');
  const std::string cases[] = {
      "1e5000", "2e4920T", many_nines, "-1e4933",
      "1" + std::string(5000, '0') + "e-6000",
      // Long mantissas just below the infinity exponent.
      std::string(34, '9') + "e4899", "1234567890123456789012e4899T",
      "-" + std::string(40, '9') + "e4893"};
  for (const std::string& text : cases) {
    try {
      const ValueReading reading = ReadValue(text);
      ADD_FAILURE() << Printable(text.substr(0, 40)) << " read as "
                    << Describe(reading.value);
    } catch (const FloatError& error) {
      EXPECT_EQ(error.fault(), FloatFault::kOverflow)
          << Printable(text.substr(0, 40));
    }
  }
  // 4932 nines are still in range.
  EXPECT_FALSE(ReadValue(std::string(4932, '9')).rejected_at.has_value());
}

TEST(ReadValueTest, MalformedTextsAreRejectedRatherThanOverflowing) {
  EXPECT_EQ(ReadValue("1e5000x").rejected_at, std::optional<int>(7));
  EXPECT_EQ(ReadValue(std::string(6000, '9') + " ").rejected_at,
            std::optional<int>(6001));
}

// Long texts: a megabyte of digits, exponents with a million digits taken at
// their full value, with any bytes.
TEST(ReadValueTest, HugeTextsAreReadAtFullValue) {
  const std::string zeros(1 << 20, '0');
  const std::string million(1000000, '9');
  struct Case {
    std::string text;
    std::optional<int> rejected_at;
    const char* value;
  } cases[] = {
      {zeros + "7", std::nullopt, "7"},
      {"0." + zeros + "1e1048577", std::nullopt, "1"},
      {"1e" + million, std::nullopt, "inf"},
      {"1e-" + million, 0, "0"},
      {"1e+" + std::string(999999, '0') + "3", std::nullopt, "1000"},
      {"." + std::string(1 << 20, '0') + "5e" + million + "u", std::nullopt,
       "inf"},
      {zeros + "x", (1 << 20) + 1, "0"},
      {std::string(1 << 20, '\x80'), 1, "0"},
      {std::string(1 << 20, ' '), (1 << 20) + 1, "0"},
      {std::string(1 << 20, '\0'), 1, "0"},
  };
  for (const Case& c : cases) {
    const ValueReading reading = ReadValue(c.text);
    EXPECT_EQ(reading.rejected_at, c.rejected_at)
        << Printable(c.text.substr(0, 20)) << "... of " << c.text.size();
    EXPECT_EQ(Digits21(reading.value), c.value)
        << Printable(c.text.substr(0, 20)) << "... of " << c.text.size();
  }
}

// Long mantissas against the plain rule v = v * 10 + d, one rounded step
// after the other: the reader's shortcuts (each run of digits taken in as
// an integer during the scan, the integer and fraction runs joined for up to
// 19 digits, integer steps while exact, no additions once they cannot change
// v) must not change a bit. The random digits favour the cases where
// the last digit decides a tie (v * 10 between 2^67 and 2^68, digit 8), and
// runs of leading zeros move the point where the exact steps end.
TEST(ReadValueTest, LongMantissasFollowThePlainSteps) {
  std::mt19937_64 random(4711);
  for (int i = 0; i < 20000; ++i) {
    const int zeros = random() % 4 == 0 ? static_cast<int>(random() % 30) : 0;
    const int length = 1 + static_cast<int>(random() % 60);
    std::string digits(static_cast<std::size_t>(zeros), '0');
    for (int k = 0; k < length; ++k) {
      const unsigned r = static_cast<unsigned>(random() % 16);
      digits += static_cast<char>('0' + (r >= 10 ? 8 : r));
    }
    if (digits[zeros] == '0') digits[zeros] = '1';
    Extended expected;
    for (char c : digits) {
      expected = expected * Extended::FromInt(10) + Extended::FromInt(c - '0');
    }
    const ValueReading reading = ReadValue(digits);
    ASSERT_TRUE(testing::SameBits(reading.value, expected))
        << digits << "\n  expected " << Describe(expected) << "\n  produced "
        << Describe(reading.value);
    // The same digits with the point anywhere and an exponent that moves it
    // back: the digits are split between the integer and the fraction part
    // at every place, so the scan's share of them ends on either side.
    const std::size_t point = random() % (digits.size() + 1);
    const std::string pointed = digits.substr(0, point) + "." +
                                digits.substr(point) + "e+000" +
                                std::to_string(digits.size() - point);
    ASSERT_TRUE(testing::SameBits(ReadValue(pointed).value, expected))
        << pointed << "\n  expected " << Describe(expected) << "\n  produced "
        << Describe(ReadValue(pointed).value);
  }
}

// Rows generated offline by tests/calc/reference/generate_cases.py, which
// follows the reading rules with exact rational arithmetic.
struct ReferenceRow {
  const char* text;
  std::size_t size;
  int rejected_at;  // -1: usable
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  bool overflow;
};

constexpr ReferenceRow kReference[] = {
#include "reference/value_reader_cases.inc"
};

TEST(ReadValueTest, MatchesTheExactReference) {
  for (const ReferenceRow& row : kReference) {
    const std::string_view text(row.text, row.size);
    const Extended expected =
        Extended::FromBits(row.sign_exponent, row.significand);
    try {
      const ValueReading reading = ReadValue(text);
      EXPECT_FALSE(row.overflow) << Printable(text) << " did not overflow";
      EXPECT_EQ(reading.rejected_at.value_or(-1), row.rejected_at)
          << Printable(text);
      EXPECT_TRUE(testing::SameBits(reading.value, expected))
          << Printable(text) << "\n  expected " << Describe(expected)
          << "\n  produced " << Describe(reading.value);
    } catch (const FloatError& error) {
      EXPECT_TRUE(row.overflow) << Printable(text) << " faulted";
      EXPECT_EQ(error.fault(), FloatFault::kOverflow) << Printable(text);
    }
  }
}

}  // namespace
}  // namespace calc
