// Random extended operands from every class the arithmetic has to tell
// apart, and operand pairs aimed at the hard cases of each operation:
// results at and next to a rounding halfway point, exact ties, results at
// the overflow and underflow thresholds, cancellation in sums. The sequence
// depends only on the seed, on every processor and compiler: no expression
// draws two random numbers, whose order C++ would leave open.
#ifndef TRELVAND_TESTS_CALC_EXTENDED_OPERANDS_H_
#define TRELVAND_TESTS_CALC_EXTENDED_OPERANDS_H_

#include <cstdint>
#include <tuple>
#include <utility>

#include "calc/extended.h"
#include "calc/uint128.h"
#include "extended_testing.h"

namespace calc::testing {

class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : state_(seed) {}

  // splitmix64 (Steele, Lea and Flood): fast, and every seed gives a full
  // period sequence.
  std::uint64_t Bits() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n) for n >= 1 (the bias of the multiply-shift method is
  // irrelevant here).
  std::uint32_t Below(std::uint32_t n) {
    return static_cast<std::uint32_t>(((Bits() >> 32) * n) >> 32);
  }
  bool Coin() { return (Bits() >> 63) != 0; }
  int Between(int low, int high) {  // inclusive
    return low +
           static_cast<int>(Below(static_cast<std::uint32_t>(high - low + 1)));
  }

  // A significand with the integer bit set, mostly random, often of a shape
  // that makes products and sums exact or lands them on a halfway point.
  std::uint64_t Significand() {
    const std::uint64_t random = Bits() | kIntegerBit;
    switch (Below(8)) {
      case 0:  // only the top k bits may be set
        return random & ~((std::uint64_t{1} << (64 - Between(1, 63))) - 1);
      case 1:  // all ones, or just below
        return ~std::uint64_t{0} - Below(4);
      case 2:  // a power of two, or one above it
        return kIntegerBit + Below(2);
      case 3:  // the low bits a half, or next to one
        return (random & ~std::uint64_t{0xFFFF}) | (0x8000 - 1 + Below(3));
      case 4:  // a single fraction bit
        return kIntegerBit | (std::uint64_t{1} << Below(63));
      default:
        return random;
    }
  }

  std::uint16_t Sign() { return Coin() ? kSignBit : 0; }

  // A finite value with the given exponent field, 0 giving a subnormal or a
  // pseudo-denormal.
  Extended WithExponent(int biased) {
    if (biased <= 0) return Subnormal();
    if (biased > kMaxFiniteExponent) biased = kMaxFiniteExponent;
    const std::uint16_t sign = Sign();
    return Extended::FromBits(static_cast<std::uint16_t>(sign | biased),
                              Significand());
  }

  Extended Subnormal() {
    std::uint64_t m = Significand();
    m >>= Below(64);
    if (Below(4) == 0) m |= kIntegerBit;  // pseudo-denormal
    if (m == 0) m = 1;
    return Extended::FromBits(Sign(), m);
  }

  // The special encodings: zeros, infinities, NaNs, the rejected encodings
  // and the extremes of the finite range.
  Extended Special() {
    const std::uint16_t sign = Sign();
    const std::uint64_t fraction = Bits() & kFractionMask;
    switch (Below(12)) {
      case 0:
        return Extended::FromBits(sign, 0);
      case 1:
        return Extended::Infinity(sign != 0);
      case 2:  // quiet NaN
        return Extended::FromBits(
            sign | kExponentMask,
            kIntegerBit | kQuietBit | (fraction >> Below(63)));
      case 3:  // quiet NaN with few payload bits, so that ties are frequent
        return Extended::FromBits(sign | kExponentMask,
                                  kIntegerBit | kQuietBit | Below(3));
      case 4: {  // signalling NaN
        const std::uint64_t payload = (fraction & ~kQuietBit) | (Below(2) == 0);
        return Extended::FromBits(sign | kExponentMask, kIntegerBit | payload);
      }
      case 5: {  // unnormal
        const int biased = Between(1, kMaxFiniteExponent);
        return Extended::FromBits(static_cast<std::uint16_t>(sign | biased),
                                  fraction >> Below(64));
      }
      case 6:  // pseudo-infinity
        return Extended::FromBits(sign | kExponentMask, 0);
      case 7:  // pseudo-NaN
        return Extended::FromBits(sign | kExponentMask,
                                  fraction == 0 ? 1 : fraction);
      case 8:  // the largest finite value
        return Extended::FromBits(sign | kMaxFiniteExponent, ~std::uint64_t{0});
      case 9:  // the smallest normal value
        return Extended::FromBits(sign | 1, kIntegerBit);
      case 10:  // the smallest subnormal
        return Extended::FromBits(sign, 1);
      default:  // the pseudo-denormal of the smallest normal value
        return Extended::FromBits(sign, kIntegerBit);
    }
  }

  // Any operand: mostly normal values over the whole exponent range, some
  // subnormals and pseudo-denormals, some special encodings.
  Extended Any() {
    const std::uint32_t pick = Below(16);
    if (pick < 11) return WithExponent(Between(1, kMaxFiniteExponent));
    if (pick < 13) return Subnormal();
    return Special();
  }

  // Values near 1, where the calculator's operands live, and exponents
  // near another operand's.
  Extended Near(int biased, int spread) {
    return WithExponent(Between(biased - spread, biased + spread));
  }

  // A pair whose product has its exponent field near a target: the normal
  // range, the overflow threshold or the subnormal range.
  std::pair<Extended, Extended> ForMultiply() {
    switch (Below(7)) {
      case 0:
        return {Any(), Any()};
      case 6:
        return {Special(), Special()};
      case 1:
        return ShortSignificands(ExponentTarget(), true);
      case 2: {  // all-ones significands at an edge: rounding may carry
        const int edge = Edge();
        const int target = edge + Between(-3, 1);
        const int ea = Between(1, kMaxFiniteExponent);
        return {AllOnes(ea), AllOnes(target - ea + kExponentBias)};
      }
      case 3: {  // near-reciprocal significands: the product is next to a
                 // power of two, where rounding carries into the exponent
        const std::uint64_t ma = Significand();
        std::uint64_t mb =
            ma == kIntegerBit
                ? kIntegerBit
                : DivideWide(static_cast<Uint128>(1) << 127, ma).quotient;
        mb += static_cast<std::uint64_t>(Between(-1, 1));
        mb |= kIntegerBit;
        int target;
        if (Coin()) {
          target = ExponentTarget();
        } else {
          const int edge = Edge();
          target = edge + Between(-2, 1);
        }
        const int ea = Between(1, kMaxFiniteExponent);
        int eb = target - ea + kExponentBias;
        if (eb < 1) eb = 1;
        if (eb > kMaxFiniteExponent) eb = kMaxFiniteExponent;
        return {
            Extended::FromBits(static_cast<std::uint16_t>(Sign() | ea), ma),
            Extended::FromBits(static_cast<std::uint16_t>(Sign() | eb), mb)};
      }
      default: {
        const int target = ExponentTarget();
        const int ea = Between(1, kMaxFiniteExponent);
        return {WithExponent(ea), Near(target - ea + kExponentBias, 1)};
      }
    }
  }

  std::pair<Extended, Extended> ForDivide() {
    switch (Below(7)) {
      case 0:
        return {Any(), Any()};
      case 6:
        return {Special(), Special()};
      case 1:
        return NearHalfwayQuotient(ExponentTarget());
      case 3: {  // an all-ones quotient at an edge: rounding may carry
        const int edge = Edge();
        const int target = edge + Between(-1, 1);
        const int eb = Between(1, kMaxFiniteExponent);
        const Extended a = AllOnes(target + eb - kExponentBias);
        const std::uint16_t sign = Sign();
        return {a, Extended::FromBits(static_cast<std::uint16_t>(sign | eb),
                                      kIntegerBit + Below(2))};
      }
      case 2: {  // exact quotients: a = b * q with short significands
        auto [b, q] = ShortSignificands(
            Between(kExponentBias - 40, kExponentBias + 40), true);
        Extended a;
        try {
          a = b * q;
        } catch (const FloatError&) {
          return {Any(), Any()};
        }
        return {a, Coin() ? b : q};
      }
      default: {
        const int target = ExponentTarget();
        const int eb = Between(1, kMaxFiniteExponent);
        return {Near(target + eb - kExponentBias, 1), WithExponent(eb)};
      }
    }
  }

  std::pair<Extended, Extended> ForAdd() {
    switch (Below(9)) {
      case 0:
        return {Any(), Any()};
      case 8:
        return {Special(), Special()};
      case 1: {  // exponents close together, any range
        const int ea = Between(1, kMaxFiniteExponent);
        return {WithExponent(ea), Near(ea, 70)};
      }
      case 2:
        return HalfwayAddend();
      case 3: {  // cancellation: b nearly -a
        const Extended a = WithExponent(Between(1, kMaxFiniteExponent));
        const int eb = (a.sign_exponent() & kExponentMask) - Between(0, 1);
        std::uint64_t mb = Bits();
        mb = a.significand() ^ (mb >> Between(1, 63));
        if (eb > 0) mb |= kIntegerBit;
        const int sign_b = (a.sign_exponent() & kSignBit) ^ kSignBit;
        return {
            a, Extended::FromBits(static_cast<std::uint16_t>(sign_b | eb), mb)};
      }
      case 4:  // near and below the underflow threshold
        return {Near(1, 66), Near(1, 66)};
      case 5:  // near the overflow threshold
        return {Near(kMaxFiniteExponent, 2), Near(kMaxFiniteExponent, 66)};
      default: {  // ordinary magnitudes
        const int ea = Near(kExponentBias, 64).sign_exponent() & kExponentMask;
        return {WithExponent(ea), Near(ea, 40)};
      }
    }
  }

  std::pair<Extended, Extended> ForCompare() {
    switch (Below(5)) {
      case 0:
        return {Any(), Any()};
      case 1: {  // equal values, also in different encodings
        const Extended a = Coin() ? Any() : Subnormal();
        Extended b = a;
        if (a.IsZero()) b = -a;
        if ((a.sign_exponent() & kExponentMask) == 1 && Coin()) {
          b = Extended::FromBits(a.sign_exponent() & kSignBit, a.significand());
        }
        return {a, b};
      }
      case 2: {  // neighbours
        const Extended a = Any();
        const std::uint16_t flip = Coin() ? kSignBit : 0;
        const std::uint64_t step = static_cast<std::uint64_t>(Between(-1, 1));
        return {a, Extended::FromBits(a.sign_exponent() ^ flip,
                                      a.significand() + step)};
      }
      default: {
        const int ea = Between(0, kMaxFiniteExponent);
        return {WithExponent(ea), Near(ea, 1)};
      }
    }
  }

  Extended ForRoundToIntegral() {
    switch (Below(5)) {
      case 0:
        return Any();
      case 1: {  // exactly on a half or next to one
        const int fraction_bits = Between(1, 64);
        const int biased = kExponentBias + 63 - fraction_bits;
        std::uint64_t m = Significand();
        const std::uint64_t half = std::uint64_t{1} << (fraction_bits - 1);
        m = (m & ~((half << 1) - 1)) | half;
        m += static_cast<std::uint64_t>(Between(-1, 1));
        m |= kIntegerBit;
        return Extended::FromBits(static_cast<std::uint16_t>(Sign() | biased),
                                  m);
      }
      default:
        return Near(kExponentBias + 30, 36);
    }
  }

  // A value with all ones or nearly in its significand.
  Extended AllOnes(int biased) {
    if (biased < 0) biased = 0;
    if (biased > kMaxFiniteExponent) biased = kMaxFiniteExponent;
    const std::uint16_t sign = Sign();
    return Extended::FromBits(static_cast<std::uint16_t>(sign | biased),
                              ~std::uint64_t{0} - Below(3));
  }

  std::uint64_t Integer() {
    const std::uint64_t bits = Bits();
    return bits >> Below(64);
  }

 private:
  // The subnormal edge (0) or the overflow edge of the exponent field.
  int Edge() { return Coin() ? 0 : kMaxFiniteExponent; }

  // A result exponent field: ordinary, at the overflow threshold, or at
  // and below the underflow threshold.
  int ExponentTarget() {
    switch (Below(4)) {
      case 0:
        return Between(kMaxFiniteExponent - 2, kMaxFiniteExponent + 2);
      case 1:
        return Between(-68, 2);
      default:
        return Between(kExponentBias - 200, kExponentBias + 200);
    }
  }

  // Significands of k and 65 - k leading bits: the exact product has at
  // most 65 bits and lands on a halfway point or exactly on a value.
  std::pair<Extended, Extended> ShortSignificands(int target, bool nudge) {
    const int k = Between(1, 64);
    auto top_bits = [this](int n) {
      if (n >= 64) return Bits() | kIntegerBit;
      return (Bits() | kIntegerBit) & ~((std::uint64_t{1} << (64 - n)) - 1);
    };
    std::uint64_t ma = top_bits(k), mb = top_bits(65 - k);
    if (nudge && Below(4) == 0) ma += 1;
    const int ea = Between(1, kMaxFiniteExponent);
    int eb = target - ea + kExponentBias;
    if (eb < 1) eb = 1;
    if (eb > kMaxFiniteExponent) eb = kMaxFiniteExponent;
    return {Extended::FromBits(static_cast<std::uint16_t>(Sign() | ea), ma),
            Extended::FromBits(static_cast<std::uint16_t>(Sign() | eb), mb)};
  }

  // a / b next to q + 1/2 for a random 64-bit q: a is b * (2q + 1) / 2
  // truncated to 64 bits, then moved by at most one unit.
  std::pair<Extended, Extended> NearHalfwayQuotient(int target) {
    const std::uint64_t mb = Significand();
    const std::uint64_t q = Significand();
    // mb * (2q + 1) = 2 * mb * q + mb lies in [2^127, 2^129): its top 64
    // bits are a's significand.
    const Uint128 product = WideProduct(mb, q);
    const Uint128 low_bits = (product << 1) + mb;  // modulo 2^128
    const bool bit_128 = (product >> 127) != 0 || low_bits < (product << 1);
    std::uint64_t ma =
        bit_128 ? static_cast<std::uint64_t>(low_bits >> 65) | kIntegerBit
                : static_cast<std::uint64_t>(low_bits >> 64);
    ma += static_cast<std::uint64_t>(Between(-1, 1));
    ma |= kIntegerBit;
    const int eb = Between(1, kMaxFiniteExponent);
    int ea = target + eb - kExponentBias;
    if (ea < 1) ea = 1;
    if (ea > kMaxFiniteExponent) ea = kMaxFiniteExponent;
    return {Extended::FromBits(static_cast<std::uint16_t>(Sign() | ea), ma),
            Extended::FromBits(static_cast<std::uint16_t>(Sign() | eb), mb)};
  }

  // b shifted against a by d bits, its d low bits a half of a's last unit
  // or next to one, so that the sum lies at or next to a halfway point.
  std::pair<Extended, Extended> HalfwayAddend() {
    const int d = Between(1, 66);
    const int ea = Between(d + 1, kMaxFiniteExponent);
    std::uint64_t mb = Significand();
    if (d <= 64) {
      const std::uint64_t half = std::uint64_t{1} << (d - 1);
      const std::uint64_t mask = d == 64 ? ~std::uint64_t{0} : (half << 1) - 1;
      mb = (mb & ~mask) | half;
      mb += static_cast<std::uint64_t>(Between(-1, 1));
      mb |= kIntegerBit;
    }
    return {
        WithExponent(ea),
        Extended::FromBits(static_cast<std::uint16_t>(Sign() | (ea - d)), mb)};
  }

  std::uint64_t state_;
};

// The outcome of one operation as two words for a digest: the result's
// fields, or a fault kind in place of the sign/exponent field.
struct OutcomeWords {
  std::uint64_t first, second;
};

inline OutcomeWords WordsOf(Extended value) {
  return {value.sign_exponent(), value.significand()};
}
inline OutcomeWords WordsOf(FloatFault fault) {
  return {0x10000u + static_cast<std::uint64_t>(fault), 0};
}

// A digest (FNV-1a over 64-bit words) of the outcomes of multiplication,
// division, addition, frndint and fcom on a fixed sequence of operand
// pairs, so that one number tells whether a processor gives the same bits
// as the x87 unit. `operations` provides Multiply, Divide, Add (each giving
// OutcomeWords), RoundToIntegral and Order (-1, 0, 1, or 2 for unordered).
inline constexpr std::uint64_t kDigestSeed = 20261217;
inline constexpr int kDigestPairs = 200000;

template <typename Operations>
std::uint64_t OutcomeDigest(const Operations& operations) {
  OperandSource source(kDigestSeed);
  std::uint64_t digest = 0xCBF29CE484222325ULL;
  auto mix = [&digest](const OutcomeWords& words) {
    digest = (digest ^ words.first) * 0x100000001B3ULL;
    digest = (digest ^ words.second) * 0x100000001B3ULL;
  };
  for (int i = 0; i < kDigestPairs; ++i) {
    auto [a, b] = source.ForMultiply();
    mix(operations.Multiply(a, b));
    std::tie(a, b) = source.ForDivide();
    mix(operations.Divide(a, b));
    std::tie(a, b) = source.ForAdd();
    mix(operations.Add(a, b));
    mix(operations.RoundToIntegral(source.ForRoundToIntegral()));
    std::tie(a, b) = source.ForCompare();
    mix({static_cast<std::uint64_t>(operations.Order(a, b) + 1), 0});
  }
  return digest;
}

// The digest of the x87 unit's outcomes, which the oracle suite recomputes
// from the unit itself; the portable suite recomputes it from the type.
// (A change of OperandSource changes it: run the oracle suite to get the
// new value from the unit.)
inline constexpr std::uint64_t kX87OutcomeDigest = 0x5EA3FA6487BA5371;

}  // namespace calc::testing

#endif  // TRELVAND_TESTS_CALC_EXTENDED_OPERANDS_H_
