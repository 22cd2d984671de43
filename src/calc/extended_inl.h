// The inline internals of calc::Extended (calc/extended.h, which includes
// this file at its end; include that one). Nothing here is meant for
// callers; the tests, the fuzzer and the benchmarks use the Try functions
// to see outcomes without exceptions.
//
// Each operation is a Try function that gives the result or the fault as a
// value; the operators are these plus the throw. The inline fast paths take
// normal operands and hand every other operand class to the out-of-line
// AnyOperands parts in extended.cpp. The rounding has one rule, RoundsUp,
// and one round-and-pack step, RoundPack, which every fast path of the
// arithmetic ends in; the general paths end in NormaliseRoundPack
// (extended.cpp), which normalises and calls RoundPack, as SoftFloat's
// operations end in roundPackToExtF80 and normRoundPackToExtF80.
// RoundToIntegral rounds by RoundsUp too, at the unit's place. No general
// path calls back into a fast one.
#ifndef TRELVAND_CALC_EXTENDED_INL_H_
#define TRELVAND_CALC_EXTENDED_INL_H_

#include <cstdint>
#include <utility>

#include "calc/extended_bits.h"
#include "calc/uint128.h"

namespace calc {

namespace extended_internal {

struct Outcome {
  Extended value;
  bool faulted = false;
  FloatFault fault = FloatFault::kInvalidOperation;
};

constexpr Outcome Fault(FloatFault fault) { return {Extended(), true, fault}; }

[[noreturn]] void RaiseFault(FloatFault fault);

inline Extended ValueOrThrow(const Outcome& outcome) {
  if (__builtin_expect(outcome.faulted, 0)) RaiseFault(outcome.fault);
  return outcome.value;
}

Outcome MultiplyAnyOperands(Extended a, Extended b) noexcept;
Outcome DivideAnyOperands(Extended a, Extended b) noexcept;
Outcome AddAnyOperands(Extended a, Extended b) noexcept;
Outcome RoundToIntegralAnyOperand(Extended x) noexcept;

// Exponent field 1..0x7FFE with the integer bit set.
constexpr bool IsNormal(int biased, std::uint64_t significand) {
  return static_cast<unsigned>(biased - 1) <
             static_cast<unsigned>(kMaxFiniteExponent) &&
         (significand & kIntegerBit) != 0;
}

// The rounding rule of the type, to nearest with ties to even: 1 when kept
// (its lowest bit the last one kept) goes up by one unit for rest, the 64
// bits below it, read as a fraction of that unit. It does as one addition:
// rest, plus one less than one half, plus the last kept bit, carries out of
// 64 bits exactly when rest is above one half, or one half with the last
// kept bit set; that costs no branch and no comparison chain.
constexpr std::uint64_t RoundsUp(std::uint64_t kept, std::uint64_t rest) {
  return rest + (kIntegerBit - 1 + (kept & 1)) < rest;
}

// The out-of-line half of RoundPack, for its results outside the normal
// range: an overflow, or the value rounded at the subnormal precision. They
// are rare, and the fast paths that inline RoundPack stay short without
// them (measured: the addition's fast path is 15% slower with this half
// inline). Takes what RoundPack was given; nothing else calls it.
Outcome RoundPackOutOfRange(std::uint16_t sign, int biased, std::uint64_t hi,
                            std::uint64_t lo) noexcept;

// The round-and-pack step that every arithmetic operation ends in: the
// extended value nearest to hi:lo * 2^(biased - 16383 - 127), hi with its
// integer bit set, ties to even, with the sign bit `sign`. Below the normal
// range the value is rounded at the subnormal precision, as the x87 unit
// does with underflow masked; a rounded result above the largest finite
// value is an overflow. lo needs to hold the bits below hi only as far as
// the rounding tells them apart: whether it is zero, below, at or above one
// half.
//   RoundPack(0, 16383, 0x8000000000000000, 0x8000000000000000) -> 1, a tie
//   RoundPack(0, 16383, 0x8000000000000001, 0x8000000000000000) -> 1 + 2^-62
//   RoundPack(0, 0x7FFE, ~0ULL, 0x8000000000000000)             -> kOverflow
// RoundToIntegral, whose results never leave the normal range, rounds by
// the same rule at the unit's place and packs with Extended::FromBits, as
// the normal range does here.
[[gnu::always_inline]] inline Outcome RoundPack(std::uint16_t sign, int biased,
                                                std::uint64_t hi,
                                                std::uint64_t lo) noexcept {
  // Rounding first at the normal precision and checking the exponent after
  // is right for every result packed here: a value below the normal range
  // that rounds up into the field 1 at the normal precision had all 64 bits
  // ones and a rest of at least one half, and rounds to the same smallest
  // normal number at the subnormal precision.
  std::uint64_t rounded = hi + RoundsUp(hi, lo);
  int field = biased;
  // The kept bits were all ones and rounded up: the next power of two.
  if (__builtin_expect(rounded == 0, 0)) {
    rounded = kIntegerBit;
    ++field;
  }
  if (__builtin_expect(static_cast<unsigned>(field - 1) <
                           static_cast<unsigned>(kMaxFiniteExponent),
                       1)) {
    const auto sign_exponent = static_cast<std::uint16_t>(sign | field);
    return {Extended::FromBits(sign_exponent, rounded)};
  }
  return RoundPackOutOfRange(sign, biased, hi, lo);
}

inline Outcome TryMultiply(Extended a, Extended b) noexcept {
  const int ea = a.sign_exponent() & kExponentMask;
  const int eb = b.sign_exponent() & kExponentMask;
  const std::uint64_t ma = a.significand(), mb = b.significand();
  if (__builtin_expect(IsNormal(ea, ma) && IsNormal(eb, mb), 1)) {
    const Uint128 product = WideProduct(ma, mb);
    // Two integer parts of [1, 2) multiply to [1, 4): the product's top bit
    // is bit 127 or bit 126, and in the second case hi:lo moves one bit to
    // the left. A call of RoundPack for each case, rather than one call on
    // the words picked by the top bit, lets the rounding start before the
    // pick (measured: 10% faster).
    const std::uint64_t hi = static_cast<std::uint64_t>(product >> 64);
    const std::uint64_t lo = static_cast<std::uint64_t>(product);
    const bool top = (hi >> 63) != 0;
    const auto sign = static_cast<std::uint16_t>(
        (a.sign_exponent() ^ b.sign_exponent()) & kSignBit);
    const int biased = ea + eb - kExponentBias;
    if (top) return RoundPack(sign, biased + 1, hi, lo);
    return RoundPack(sign, biased, (hi << 1) | (lo >> 63), lo << 1);
  }
  return MultiplyAnyOperands(a, b);
}

// The reciprocal of a significand d with its integer bit set as Moller and
// Granlund define it ("Improved division by invariant integers", 2011):
// floor((2^128 - 1) / d) - 2^64, which lets DivideByReciprocal divide by d
// with multiplications. 0 for any other d, which no fast path divides by.
constexpr std::uint64_t ReciprocalOf(std::uint64_t d) {
  if ((d & kIntegerBit) == 0) return 0;
  // (2^128 - 1) - 2^64 * d = ~d * 2^64 + (2^64 - 1), and ~d < d.
  return DivideWide((static_cast<Uint128>(~d) << 64) | ~std::uint64_t{0}, d)
      .quotient;
}

// u1:u0 divided by d, for u1 < d, d with its integer bit set and
// reciprocal = ReciprocalOf(d): the paper's 2-by-1 division. The estimate
// from the reciprocal is at most one too large or, rarely, one too small.
constexpr QuotientAndRemainder DivideByReciprocal(std::uint64_t u1,
                                                  std::uint64_t u0,
                                                  std::uint64_t d,
                                                  std::uint64_t reciprocal) {
  // reciprocal * u1 + u1:u0, plus 1 in the upper word (all modulo 2^128).
  const Uint128 estimate =
      WideProduct(reciprocal, u1) + ((static_cast<Uint128>(u1 + 1) << 64) | u0);
  std::uint64_t quotient = static_cast<std::uint64_t>(estimate >> 64);
  std::uint64_t remainder = u0 - quotient * d;
  if (remainder > static_cast<std::uint64_t>(estimate)) {
    --quotient;
    remainder += d;
  }
  if (__builtin_expect(remainder >= d, 0)) {
    ++quotient;
    remainder -= d;
  }
  return {quotient, remainder};
}

// a / b, where reciprocal = ReciprocalOf(b.significand()).
inline Outcome TryDivide(Extended a, Extended b,
                         std::uint64_t reciprocal) noexcept {
  const int ea = a.sign_exponent() & kExponentMask;
  const int eb = b.sign_exponent() & kExponentMask;
  const std::uint64_t ma = a.significand(), mb = b.significand();
  if (__builtin_expect(IsNormal(ea, ma) && IsNormal(eb, mb), 1)) {
    // The dividend is scaled so that the quotient of the two significands
    // lies in [2^63, 2^64): one 128-by-64-bit division (through the
    // reciprocal) gives all 64 bits, and the remainder gives the bits below
    // them that the rounding needs.
    const int shift = ma < mb;  // 1 when ma / mb lies below 1
    const int biased = ea - eb + kExponentBias - shift;
    // The dividend ma << (63 + shift) in two words, the upper one below mb;
    // (ma << 63) << 1 is 0, with no shift by 64.
    const QuotientAndRemainder division = DivideByReciprocal(
        ma >> (1 - shift), (ma << 63) << shift, mb, reciprocal);
    // The rest of the quotient, remainder / mb, as RoundPack reads it
    // (which side of one half, and whether zero): above one half when
    // 2 * remainder > mb (compared without the 65th bit), and then written
    // as all ones; else below one half, written as 1, or 0 for an exact
    // quotient. An exact half cannot occur: it needs 2 * dividend =
    // (2q + 1) * mb, but 2 * dividend is a multiple of 2^64 and an odd
    // multiple of mb < 2^64 is not. A call of RoundPack for each side, each
    // with a rest the compiler knows the rounding of, makes the division as
    // fast as when it rounded by itself (measured: 10% faster than one call
    // on the remainder).
    const bool above_half = division.remainder > mb - division.remainder;
    const auto sign = static_cast<std::uint16_t>(
        (a.sign_exponent() ^ b.sign_exponent()) & kSignBit);
    if (above_half) {
      return RoundPack(sign, biased, division.quotient, ~std::uint64_t{0});
    }
    return RoundPack(sign, biased, division.quotient,
                     std::uint64_t{division.remainder != 0});
  }
  return DivideAnyOperands(a, b);
}

inline Outcome TryDivide(Extended a, Extended b) noexcept {
  return TryDivide(a, b, ReciprocalOf(b.significand()));
}

// The significand m of the smaller operand, `distance` exponent steps below
// the larger one, as the two words that sit beside the larger one's m:0.
// Up to 63 steps apart no bit is lost (the double shift makes lo 0 for
// distance 0 without a shift by 64). Further apart only whether bits fall
// off below lo matters, kept as a sticky bit in lo's lowest place: the
// rounding position lies more than two bits above it, so the rounded sum
// and difference come out as from the exact operands.
inline void AlignSmaller(std::uint64_t m, int distance, std::uint64_t& hi,
                         std::uint64_t& lo) {
  if (distance <= 63) {
    hi = m >> distance;
    lo = (m << 1) << (63 - distance);
  } else {
    hi = 0;
    lo = distance < 128
             ? (m >> (distance - 64)) | (((m << 1) << (127 - distance)) != 0)
             : 1;
  }
}

// |a| + |b| with the sign of a, for normal a and b of one sign.
inline Outcome AddMagnitudes(Extended a, Extended b) noexcept {
  int ea = a.sign_exponent() & kExponentMask;
  int eb = b.sign_exponent() & kExponentMask;
  std::uint64_t ma = a.significand(), mb = b.significand();
  if (ea < eb) {
    std::swap(ea, eb);
    std::swap(ma, mb);
  }
  std::uint64_t smaller_hi, lo;
  AlignSmaller(mb, ea - eb, smaller_hi, lo);
  std::uint64_t hi = ma + smaller_hi;
  int biased = ea;
  if (hi < ma) {
    // A carry out of the integer bit: one bit to the right. The bit shifted
    // out of lo is 0: a carry needs distance 63 or less, and then lo holds
    // at most 63 bits of mb.
    lo = (hi << 63) | (lo >> 1);
    hi = (hi >> 1) | kIntegerBit;
    ++biased;
  }
  return RoundPack(a.sign_exponent() & kSignBit, biased, hi, lo);
}

// |a| - |b| with the sign of the larger magnitude, for normal a and b of
// opposite signs.
inline Outcome SubtractMagnitudes(Extended a, Extended b) noexcept {
  int ea = a.sign_exponent() & kExponentMask;
  int eb = b.sign_exponent() & kExponentMask;
  std::uint64_t ma = a.significand(), mb = b.significand();
  std::uint16_t sign = a.sign_exponent() & kSignBit;
  if (ea < eb || (ea == eb && ma < mb)) {
    std::swap(ea, eb);
    std::swap(ma, mb);
    sign = b.sign_exponent() & kSignBit;
  }
  std::uint64_t smaller_hi, smaller_lo;
  AlignSmaller(mb, ea - eb, smaller_hi, smaller_lo);
  std::uint64_t hi = ma - smaller_hi - (smaller_lo != 0);
  std::uint64_t lo = 0 - smaller_lo;
  int biased = ea;
  if ((hi & kIntegerBit) == 0) {
    if (hi == 0) {
      if (lo == 0) return {Extended()};  // x + (-x) is +0 to nearest
      // Only with distance 0 or 1 can the difference lose 64 bits.
      hi = lo;
      lo = 0;
      biased -= 64;
    }
    const int shift = __builtin_clzll(hi);
    if (shift != 0) {
      hi = (hi << shift) | (lo >> (64 - shift));
      lo <<= shift;
      biased -= shift;
    }
  }
  return RoundPack(sign, biased, hi, lo);
}

inline Outcome TryAdd(Extended a, Extended b) noexcept {
  if (__builtin_expect(
          IsNormal(a.sign_exponent() & kExponentMask, a.significand()) &&
              IsNormal(b.sign_exponent() & kExponentMask, b.significand()),
          1)) {
    return ((a.sign_exponent() ^ b.sign_exponent()) & kSignBit) == 0
               ? AddMagnitudes(a, b)
               : SubtractMagnitudes(a, b);
  }
  return AddAnyOperands(a, b);
}

// frndint for a normal x below 2^63, by the rule of RoundsUp at the unit's
// place. From 1 up the fraction bits are rounded away; below 1 the integer
// part is 0 (even), so only a value above one half rounds up, to 1.
inline Extended RoundNormalToIntegral(Extended x) {
  const int biased = x.sign_exponent() & kExponentMask;
  const std::uint64_t m = x.significand();
  if (biased < kExponentBias) {
    // From one half up the significand is the rest below the unit's place;
    // further down the value lies below one half.
    const bool up = biased == kExponentBias - 1 && RoundsUp(0, m) != 0;
    const std::uint16_t sign = x.sign_exponent() & kSignBit;
    return up ? Extended::FromBits(
                    static_cast<std::uint16_t>(sign | kExponentBias),
                    kIntegerBit)
              : Extended::FromBits(sign, 0);
  }
  const int fraction_bits = kExponentBias + 63 - biased;  // 1..63
  const int integer_bits = 64 - fraction_bits;            // 1..63
  const std::uint64_t integer = m >> fraction_bits;
  const std::uint64_t rounded = integer + RoundsUp(integer, m << integer_bits);
  // A carry out of the integer bit: all integer bits were ones and rounded
  // up, the result is the next power of two.
  if ((rounded >> integer_bits) != 0) {
    return Extended::FromBits(static_cast<std::uint16_t>(x.sign_exponent() + 1),
                              kIntegerBit);
  }
  return Extended::FromBits(x.sign_exponent(), rounded << fraction_bits);
}

inline Outcome TryRoundToIntegral(Extended x) noexcept {
  const int biased = x.sign_exponent() & kExponentMask;
  if (IsNormal(biased, x.significand()) && biased < kExponentBias + 63) {
    return {RoundNormalToIntegral(x)};
  }
  return RoundToIntegralAnyOperand(x);
}

// The magnitude key of a value the comparisons accept: subnormals and
// pseudo-denormals take the exponent of the field 1, so that equal values
// get equal keys and the order of keys is the order of magnitudes.
constexpr Uint128 MagnitudeKey(Extended x) {
  const int biased = x.sign_exponent() & kExponentMask;
  return (static_cast<Uint128>(biased == 0 ? 1 : biased) << 64) |
         x.significand();
}

// The order of a and b as fcom finds it: -1, 0 or 1 as a < b, a == b,
// a > b, or kUnordered where a NaN or a rejected encoding takes part.
inline constexpr int kUnordered = 2;
constexpr int Order(Extended a, Extended b) {
  if (!a.IsSupported() || a.IsNaN() || !b.IsSupported() || b.IsNaN()) {
    return kUnordered;
  }
  if (a.IsZero() && b.IsZero()) return 0;
  const bool a_negative = a.IsNegative();
  if (a_negative != b.IsNegative()) return a_negative ? -1 : 1;
  const Uint128 ka = MagnitudeKey(a), kb = MagnitudeKey(b);
  const int magnitude_order = ka < kb ? -1 : (ka > kb ? 1 : 0);
  return a_negative ? -magnitude_order : magnitude_order;
}

inline int Compare(Extended a, Extended b) {
  const int order = Order(a, b);
  if (__builtin_expect(order == kUnordered, 0)) {
    RaiseFault(FloatFault::kInvalidOperation);
  }
  return order;
}

}  // namespace extended_internal

inline Extended operator*(Extended a, Extended b) {
  return extended_internal::ValueOrThrow(extended_internal::TryMultiply(a, b));
}
inline Extended operator/(Extended a, Extended b) {
  return extended_internal::ValueOrThrow(extended_internal::TryDivide(a, b));
}
inline Extended operator+(Extended a, Extended b) {
  return extended_internal::ValueOrThrow(extended_internal::TryAdd(a, b));
}

inline bool operator==(Extended a, Extended b) {
  return extended_internal::Compare(a, b) == 0;
}
inline bool operator!=(Extended a, Extended b) {
  return extended_internal::Compare(a, b) != 0;
}
inline bool operator<(Extended a, Extended b) {
  return extended_internal::Compare(a, b) < 0;
}
inline bool operator<=(Extended a, Extended b) {
  return extended_internal::Compare(a, b) <= 0;
}
inline bool operator>(Extended a, Extended b) {
  return extended_internal::Compare(a, b) > 0;
}
inline bool operator>=(Extended a, Extended b) {
  return extended_internal::Compare(a, b) >= 0;
}

inline Extended RoundToIntegral(Extended x) {
  return extended_internal::ValueOrThrow(
      extended_internal::TryRoundToIntegral(x));
}

constexpr Divisor::Divisor(Extended value)
    : value_(value),
      reciprocal_(extended_internal::ReciprocalOf(value.significand())) {}

inline Extended operator/(Extended a, const Divisor& b) {
  return extended_internal::ValueOrThrow(
      extended_internal::TryDivide(a, b.value_, b.reciprocal_));
}

}  // namespace calc

#endif  // TRELVAND_CALC_EXTENDED_INL_H_
