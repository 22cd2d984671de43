// The 128-bit arithmetic of calc/uint128.h, in whichever form this build
// has: products and quotients from a table (worked out with Python's
// integers), every quotient against its product, and where the portable
// form is built by a compiler that has a 128-bit integer of its own, every
// operation against that integer.
#include "calc/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "extended_testing.h"

namespace calc {
namespace {

constexpr std::uint64_t kMax = ~std::uint64_t{0};

constexpr Uint128 Words(std::uint64_t high, std::uint64_t low) {
  return (Uint128(high) << 64) | low;
}

std::string Hex(Uint128 x) {
  return testing::HexWords(static_cast<std::uint64_t>(x >> 64), 16,
                           static_cast<std::uint64_t>(x));
}

TEST(Uint128Test, ProductsOfWords) {
  const struct {
    std::uint64_t a, b, high, low;
  } cases[] = {
      {0, kMax, 0, 0},
      {kMax, kMax, 0xFFFFFFFFFFFFFFFE, 1},
      {0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFE00000001},
      {0x100000000, 0x100000000, 1, 0},
      // Carries out of the middle column of 32-bit products.
      {kMax, 0x100000001, 0x100000000, 0xFFFFFFFEFFFFFFFF},
      {0x8000000000000001, 0x8000000000000001, 0x4000000000000001, 1},
      {0x0123456789ABCDEF, 0xFEDCBA9876543210, 0x0121FA00AD77D742,
       0x2236D88FE5618CF0},
  };
  for (const auto& c : cases) {
    const Uint128 product = WideProduct(c.a, c.b);
    EXPECT_TRUE(product == Words(c.high, c.low))
        << std::hex << c.a << " * " << c.b << " gave " << Hex(product);
  }
  static_assert(WideProduct(kMax, 2) == Words(1, kMax - 1));
}

TEST(Uint128Test, DivisionByAWord) {
  const struct {
    const char* rule;
    std::uint64_t high, low, d, quotient, remainder;
  } cases[] = {
      {"one third", 1, 0, 3, 0x5555555555555555, 1},
      {"divisor 1, shifted by 63", 0, kMax, 1, kMax, 0},
      {"largest dividend, divisor not shifted", kMax - 1, kMax, kMax, kMax,
       kMax - 1},
      {"first digit estimated above 2^32", 0x4034EA01989478F7, kMax,
       0x4034EA01989478F8, kMax, 0x4034EA01989478F7},
      {"first digit corrected twice", 0x6C0C78279A9DCBE1, 0xA696A8DCE8D93FE0,
       0x6F0F9DEBFFFFFFFF, 0xF90E7977F3E43CC9, 0x192ED408DCBD7CA9},
      {"second digit corrected twice", 0x00000B30650A13EC, 0xA68F4A7684A67DDE,
       0x00002510FFFFFFFF, 0x4D47023DC76CB141, 0x000022634C132F1F},
      {"33-bit divisor", 0xCD39E158, 0x08606AF8A36939EF, 0x10000006B,
       0xCD39E102412F5F07, 0x649C8202},
  };
  for (const auto& c : cases) {
    const QuotientAndRemainder result = DivideWide(Words(c.high, c.low), c.d);
    EXPECT_EQ(result.quotient, c.quotient)
        << c.rule << ": " << Hex(Words(c.high, c.low)) << " / " << std::hex
        << c.d;
    EXPECT_EQ(result.remainder, c.remainder) << c.rule;
  }
  // The reciprocals of the powers of ten are worked out when compiling.
  static_assert(DivideWide(Words(1, 0), 3).quotient == 0x5555555555555555);
}

// Words that stress carries and shifts: zero, one, all ones, the 32-bit
// boundaries, powers of two, and random words of every bit length.
class WordSource {
 public:
  std::uint64_t Next() {
    const std::uint64_t random = engine_();
    switch (engine_() % 8) {
      case 0:
        return 0;
      case 1:
        return kMax - engine_() % 2;
      case 2:
        return 0xFFFFFFFF + engine_() % 3 - 1;
      case 3:
        return std::uint64_t{1} << (engine_() % 64);
      default:
        return random >> (engine_() % 64);
    }
  }

 private:
  std::mt19937_64 engine_{20261216};
};

// q * d + r == u and r < d, for divisors of every length and dividends up
// to the largest whose quotient fits.
TEST(Uint128Test, QuotientTimesDivisorPlusRemainderIsTheDividend) {
  WordSource words;
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 10; ++i) {
    std::uint64_t d = words.Next();
    if (d == 0) d = 1;
    const Uint128 u = Words(words.Next() % d, words.Next());
    const auto [q, r] = DivideWide(u, d);
    if (!(WideProduct(q, d) + r == u && r < d)) {
      ++failures;
      ADD_FAILURE() << Hex(u) << " / " << std::hex << d << " gave " << q
                    << " remainder " << r;
    }
  }
}

#if !TRELVAND_NATIVE_UINT128 && defined(__SIZEOF_INT128__)

// The portable form against the compiler's integer on the same words.
TEST(Uint128Test, PortableAgreesWithTheCompilersInteger) {
  __extension__ typedef unsigned __int128 Native;
  const auto native = [](Uint128 x) {
    return (static_cast<Native>(static_cast<std::uint64_t>(x >> 64)) << 64) |
           static_cast<std::uint64_t>(x);
  };
  WordSource words;
  int failures = 0;
  for (int i = 0; i < 100000 && failures < 10; ++i) {
    const std::uint64_t a1 = words.Next(), a0 = words.Next();
    const std::uint64_t b1 = words.Next(), b0 = words.Next();
    const Uint128 a = Words(a1, a0), b = Words(b1, b0);
    const Native na = (static_cast<Native>(a1) << 64) | a0;
    const Native nb = (static_cast<Native>(b1) << 64) | b0;
    const int n = static_cast<int>(words.Next() % 128);
    Uint128 shifted = a;
    shifted <<= n;
    const std::uint64_t d = b0 != 0 ? b0 : 1;
    const auto [q, r] = DivideWide(Words(a1 % d, a0), d);
    const Native nu = (static_cast<Native>(a1 % d) << 64) | a0;
    const bool same =
        native(a + b) == na + nb && native(a - b) == na - nb &&
        native(a | b) == (na | nb) && native(a << n) == na << n &&
        native(a >> n) == na >> n && native(shifted) == na << n &&
        (a == b) == (na == nb) && (a != b) == (na != nb) &&
        (a < b) == (na < nb) && (a <= b) == (na <= nb) &&
        (a > b) == (na > nb) && (a >= b) == (na >= nb) &&
        static_cast<std::uint64_t>(a) == static_cast<std::uint64_t>(na) &&
        native(WideProduct(a0, b0)) == static_cast<Native>(a0) * b0 &&
        q == static_cast<std::uint64_t>(nu / d) &&
        r == static_cast<std::uint64_t>(nu % d);
    if (!same) {
      ++failures;
      ADD_FAILURE() << "a " << Hex(a) << ", b " << Hex(b) << ", shift " << n;
    }
  }
}

#endif

}  // namespace
}  // namespace calc
