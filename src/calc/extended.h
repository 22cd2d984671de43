// The 80-bit extended real that every value of the calculator is held in,
// with its arithmetic done in integer registers, and the arithmetic faults
// that abandon a calculation.
//
// The format is that of the x87 unit: a sign, a 15-bit exponent with bias
// 16383 and a 64-bit significand with an explicit integer bit. Every
// operation rounds exactly as the x87 unit does with control word 0x1332
// (64-bit precision, to nearest with ties to even; invalid operation,
// division by zero and overflow are faults, the other exceptions masked),
// and gives the very bits it gives: the same result on every processor,
// with no floating-point hardware involved.
//
//   Extended::FromUint(1) / Extended::FromUint(3)
//       -> FromBits(0x3FFD, 0xAAAAAAAAAAAAAAAB)   (0.333333333333333333342)
//   Extended::FromBits(0x7FFE, ~0ULL) * Extended::FromUint(2)
//       -> throws FloatError(FloatFault::kOverflow)
//   Extended::FromBits(0x0001, 0x8000000000000000)      (2^-16382)
//       * Extended::FromBits(0x3FFE, 0x8000000000000000)  (0.5)
//       -> FromBits(0x0000, 0x4000000000000000)   (a subnormal, no fault)
//
// Faults: an operation whose rounded result exceeds the largest finite value
// throws kOverflow; a finite nonzero dividend over a zero divisor throws
// kDivisionByZero; inf * 0, inf + (-inf), 0 / 0, inf / inf, a signalling NaN
// operand and the encodings the x87 unit rejects as operands (unnormals,
// pseudo-infinities, pseudo-NaNs) throw kInvalidOperation. Gradual underflow
// to subnormals and zero, subnormal operands and inexact results are never
// faults. inf / 0 is inf with no fault, as on the x87 unit.
//
// Quiet NaN operands give a NaN without a fault: the one quiet NaN operand
// unchanged, or of two quiet NaNs the one with the larger significand (with
// equal significands the positive one). The calculator itself never makes a
// NaN; this only keeps the bits equal to the hardware's.
//
// Subnormals (exponent field 0, integer bit 0) and pseudo-denormals
// (exponent field 0, integer bit 1) both count with the exponent of the
// field 1, as on the x87 unit; results are never pseudo-denormals.
#ifndef TRELVAND_CALC_EXTENDED_H_
#define TRELVAND_CALC_EXTENDED_H_

#include <cstdint>
#include <exception>
#include <utility>

#include "calc/extended_bits.h"
#include "calc/uint128.h"

namespace calc {

// The faults that end a calculation. Underflow, denormal operands and
// inexact results are never faults.
enum class FloatFault { kInvalidOperation, kDivisionByZero, kOverflow };

// Thrown by an operation whose result is invalid, a division by zero or too
// large for the extended range. what() is a short English text
// ("floating-point overflow"); texts for the user belong to the window.
class FloatError : public std::exception {
 public:
  explicit FloatError(FloatFault fault) noexcept : fault_(fault) {}
  FloatFault fault() const noexcept { return fault_; }
  const char* what() const noexcept override;

 private:
  FloatFault fault_;
};

class Extended {
 public:
  constexpr Extended() = default;  // +0

  // The value with these two fields, any encoding (also the rejected ones).
  static constexpr Extended FromBits(std::uint16_t sign_exponent,
                                     std::uint64_t significand) {
    Extended value;
    value.significand_ = significand;
    value.sign_exponent_ = sign_exponent;
    return value;
  }
  constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }
  constexpr std::uint64_t significand() const { return significand_; }

  // Exact, like fild: 0 is +0.
  static constexpr Extended FromUint(std::uint64_t v) {
    if (v == 0) return Extended();
    const int shift = __builtin_clzll(v);
    return FromBits(static_cast<std::uint16_t>(kExponentBias + 63 - shift),
                    v << shift);
  }
  static constexpr Extended FromInt(std::int64_t v) {
    // 0 - v in unsigned arithmetic is the magnitude, also of INT64_MIN.
    const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v)
                                          : static_cast<std::uint64_t>(v);
    const Extended positive = FromUint(magnitude);
    return v < 0 ? -positive : positive;
  }

  // Classification; none of these faults.
  constexpr bool IsNegative() const { return (sign_exponent_ & kSignBit) != 0; }
  constexpr bool IsZero() const {
    return (sign_exponent_ & kExponentMask) == 0 && significand_ == 0;
  }
  // Exponent field all ones with only the integer bit set (a
  // pseudo-infinity, integer bit clear, is not an infinity but rejected).
  constexpr bool IsInfinite() const {
    return (sign_exponent_ & kExponentMask) == kExponentMask &&
           significand_ == kIntegerBit;
  }
  // A quiet or signalling NaN (integer bit set, fraction nonzero); the
  // pseudo-NaNs are rejected encodings instead.
  constexpr bool IsNaN() const {
    return (sign_exponent_ & kExponentMask) == kExponentMask &&
           (significand_ & kIntegerBit) != 0 &&
           (significand_ & kFractionMask) != 0;
  }
  // False for the encodings the x87 unit rejects as operands: a nonzero
  // exponent field with a clear integer bit (unnormals, pseudo-infinities,
  // pseudo-NaNs).
  constexpr bool IsSupported() const {
    return (sign_exponent_ & kExponentMask) == 0 ||
           (significand_ & kIntegerBit) != 0;
  }
  // Finite and supported: zero, subnormal, pseudo-denormal or normal.
  constexpr bool IsFinite() const {
    return (sign_exponent_ & kExponentMask) != kExponentMask && IsSupported();
  }
  constexpr Extended Abs() const {
    return FromBits(sign_exponent_ & kExponentMask, significand_);
  }
  // fchs: flips the sign bit, never faults (NaNs included).
  constexpr Extended operator-() const {
    return FromBits(sign_exponent_ ^ kSignBit, significand_);
  }

  // The binary exponent e of a finite nonzero magnitude, 2^e <= |x| < 2^(e+1),
  // subnormals included: 1 -> 0, 0.75 -> -1, the smallest subnormal -> -16445.
  constexpr int BinaryExponent() const {
    const int biased = sign_exponent_ & kExponentMask;
    if (biased != 0) return biased - kExponentBias;
    return 1 - kExponentBias - __builtin_clzll(significand_);
  }

  // The integral part of the magnitude of a finite supported value below
  // 2^64, exactly: 12.75 -> 12, -3 -> 3, 0.5 -> 0. Meant for values that
  // RoundToIntegral has made integral; gives 0 for infinities, NaNs and
  // magnitudes of 2^64 and more.
  constexpr std::uint64_t ToUint64() const {
    const int biased = sign_exponent_ & kExponentMask;
    if (biased < kExponentBias || biased > kExponentBias + 63) return 0;
    return significand_ >> (kExponentBias + 63 - biased);
  }

 private:
  // The layout of the x87 unit's memory format, low significand first.
  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

// Each rounded exactly as the x87 unit with 64-bit precision and round to
// nearest, ties to even; see the top of this file for faults and NaNs.
Extended operator*(Extended a, Extended b);  // fmul
Extended operator/(Extended a, Extended b);  // fdiv
Extended operator+(Extended a, Extended b);  // fadd

// Like fcom: -0 == +0, subnormals and pseudo-denormals by their value; a NaN
// (quiet ones too) or a rejected encoding on either side throws
// kInvalidOperation.
bool operator==(Extended a, Extended b);
bool operator!=(Extended a, Extended b);
bool operator<(Extended a, Extended b);
bool operator<=(Extended a, Extended b);
bool operator>(Extended a, Extended b);
bool operator>=(Extended a, Extended b);

// frndint: the integral value nearest to x, ties to even, with the sign of
// x (-0.3 -> -0, 2.5 -> 2, 3.5 -> 4); infinities and quiet NaNs come back
// unchanged, signalling NaNs and rejected encodings throw kInvalidOperation.
Extended RoundToIntegral(Extended x);

// The operations without exceptions: each gives the result or the fault of
// one operation. The operators above are these plus the throw; the inline
// parts take normal operands with normal results and hand everything else
// to the out-of-line parts, which cover every operand class and result range.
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

// Rounds hi:lo (hi with its integer bit set) to the 64 bits of hi, to
// nearest with ties to even; a carry out of hi bumps the exponent.
inline void RoundToNearestEven(std::uint64_t& hi, std::uint64_t lo,
                               int& biased) {
  const std::uint64_t above_half = (lo & ~kIntegerBit) != 0;
  const std::uint64_t up = (lo >> 63) & (above_half | (hi & 1));
  hi += up;
  if (hi == 0) {
    hi = kIntegerBit;
    ++biased;
  }
}

inline Outcome TryMultiply(Extended a, Extended b) noexcept {
  const int ea = a.sign_exponent() & kExponentMask;
  const int eb = b.sign_exponent() & kExponentMask;
  const std::uint64_t ma = a.significand(), mb = b.significand();
  if (__builtin_expect(IsNormal(ea, ma) && IsNormal(eb, mb), 1)) {
    const Uint128 product = WideProduct(ma, mb);
    std::uint64_t hi = static_cast<std::uint64_t>(product >> 64);
    std::uint64_t lo = static_cast<std::uint64_t>(product);
    // Two integer parts of [1, 2) multiply to [1, 4): the product's top bit
    // is bit 127 or bit 126. Both cases are rounded side by side and the
    // right one is picked without a branch: which one applies depends on
    // the data, a mispredicted branch costs more than the work, and this way
    // the rounding does not wait for a shift that the top bit decides.
    // Rounding to nearest, ties to even, adds the carry out of
    // rest + (2^63 - 1) + lsb, rest being the 64 bits below the kept ones
    // and lsb the lowest kept bit.
    constexpr std::uint64_t kBelowHalf = kIntegerBit - 1;
    const auto carry = [](std::uint64_t x, std::uint64_t y) {
      return static_cast<std::uint64_t>(x + y < x);
    };
    const bool top = (hi >> 63) != 0;
    // Top bit 127: hi is kept, lo is the rest.
    const std::uint64_t high_case = hi + carry(lo, kBelowHalf + (hi & 1));
    // Top bit 126: hi:lo one bit to the left.
    const std::uint64_t low_case =
        ((hi << 1) | (lo >> 63)) + carry(lo << 1, kBelowHalf + (lo >> 63));
    hi = top ? high_case : low_case;
    int biased = ea + eb - kExponentBias + static_cast<int>(top);
    // The kept bits were all ones and rounded up: the next power of two.
    if (__builtin_expect(hi == 0, 0)) {
      hi = kIntegerBit;
      ++biased;
    }
    if (__builtin_expect(IsNormal(biased, hi), 1)) {
      const int sign = (a.sign_exponent() ^ b.sign_exponent()) & kSignBit;
      return {
          Extended::FromBits(static_cast<std::uint16_t>(sign | biased), hi)};
    }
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
  const Uint128 estimate = WideProduct(reciprocal, u1) +
                           ((static_cast<Uint128>(u1 + 1) << 64) | u0);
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
    // reciprocal) gives all 64 bits, and the remainder against half the
    // divisor rounds it exactly. The quotient can never round up to 2^64
    // (that would need ma >= 2 * mb, or ma >= mb in the second case).
    const int shift = ma < mb;  // without a branch, as in TryMultiply
    const int biased = ea - eb + kExponentBias - shift;
    // The dividend ma << (63 + shift) in two words, the upper one below mb;
    // (ma << 63) << 1 is 0, with no shift by 64.
    auto [quotient, remainder] =
        DivideByReciprocal(ma >> (1 - shift), (ma << 63) << shift, mb,
                           reciprocal);
    // 2 * remainder against the divisor, without the 65th bit. An exact
    // half cannot occur: it needs 2 * dividend = (2q + 1) * mb, but
    // 2 * dividend is a multiple of 2^64 and an odd multiple of mb < 2^64
    // is not.
    const std::uint64_t rest = mb - remainder;
    quotient += remainder > rest;
    if (__builtin_expect(IsNormal(biased, quotient), 1)) {
      const int sign = (a.sign_exponent() ^ b.sign_exponent()) & kSignBit;
      return {Extended::FromBits(static_cast<std::uint16_t>(sign | biased),
                                 quotient)};
    }
  }
  return DivideAnyOperands(a, b);
}

inline Outcome TryDivide(Extended a, Extended b) noexcept {
  return TryDivide(a, b, ReciprocalOf(b.significand()));
}

inline Outcome TryAdd(Extended a, Extended b) noexcept {
  int ea = a.sign_exponent() & kExponentMask;
  int eb = b.sign_exponent() & kExponentMask;
  std::uint64_t ma = a.significand(), mb = b.significand();
  if (__builtin_expect(IsNormal(ea, ma) && IsNormal(eb, mb), 1)) {
    int sign = a.sign_exponent() & kSignBit;
    // The larger magnitude first; its sign is the sign of the sum.
    if (ea < eb || (ea == eb && ma < mb)) {
      std::swap(ea, eb);
      std::swap(ma, mb);
      sign = b.sign_exponent() & kSignBit;
    }
    const int distance = ea - eb;
    {
      // The smaller significand shifted into hi:lo beside the larger one's
      // hi:0. Up to 63 bits apart no bit is lost and the sum or difference
      // below is exact (the double shift makes lo 0 for distance 0 without
      // a shift by 64). Further apart only whether bits fall off below lo
      // matters, kept as a sticky bit in lo's lowest place: the rounding
      // position lies more than two bits above it, so the rounded sum and
      // difference come out as from the exact operands.
      std::uint64_t smaller_hi, smaller_lo;
      if (distance <= 63) {
        smaller_hi = mb >> distance;
        smaller_lo = (mb << 1) << (63 - distance);
      } else {
        smaller_hi = 0;
        smaller_lo = distance < 128 ? (mb >> (distance - 64)) |
                                          (((mb << 1) << (127 - distance)) != 0)
                                    : 1;
      }
      std::uint64_t hi, lo;
      int biased = ea;
      if (((a.sign_exponent() ^ b.sign_exponent()) & kSignBit) == 0) {
        hi = ma + smaller_hi;
        lo = smaller_lo;
        if (hi < ma) {
          // A carry out of the integer bit: one bit to the right. The bit
          // shifted out of lo is 0: a carry needs distance 63 or less, and
          // then lo holds at most 63 bits of mb.
          lo = (hi << 63) | (lo >> 1);
          hi = (hi >> 1) | kIntegerBit;
          ++biased;
        }
      } else {
        hi = ma - smaller_hi - (smaller_lo != 0);
        lo = 0 - smaller_lo;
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
      }
      RoundToNearestEven(hi, lo, biased);
      if (__builtin_expect(IsNormal(biased, hi), 1)) {
        return {
            Extended::FromBits(static_cast<std::uint16_t>(sign | biased), hi)};
      }
    }
  }
  // A zero beside a normal value (a digit 0 added in the value reader):
  // the sum is the normal value itself. (The swap above happens only when
  // neither is zero.)
  if (IsNormal(ea, ma) && b.IsZero()) return {a};
  if (IsNormal(eb, mb) && a.IsZero()) return {b};
  return AddAnyOperands(a, b);
}

inline Outcome TryRoundToIntegral(Extended x) noexcept {
  const int biased = x.sign_exponent() & kExponentMask;
  const std::uint64_t m = x.significand();
  // Normal values from 1 to just below 2^63 have fraction bits to round.
  if (IsNormal(biased, m) && biased >= kExponentBias &&
      biased < kExponentBias + 63) {
    const int fraction_bits = kExponentBias + 63 - biased;  // 1..63
    const std::uint64_t unit = std::uint64_t{1} << fraction_bits;
    const std::uint64_t fraction = m & (unit - 1);
    const std::uint64_t half = unit >> 1;
    std::uint64_t integral = m - fraction;
    if (fraction > half || (fraction == half && (integral & unit) != 0)) {
      integral += unit;
      // All integer bits were ones: the result is the next power of two.
      if (integral == 0) {
        return {Extended::FromBits(
            static_cast<std::uint16_t>(x.sign_exponent() + 1), kIntegerBit)};
      }
    }
    return {Extended::FromBits(x.sign_exponent(), integral)};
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

// A divisor with the reciprocal of its significand worked out once, for
// values that are divided by often (the powers of ten): dividing by it
// takes multiplications only and gives the same bits and faults as
// dividing by its value.
class Divisor {
 public:
  constexpr explicit Divisor(Extended value)
      : value_(value),
        reciprocal_(extended_internal::ReciprocalOf(value.significand())) {}
  constexpr Extended value() const { return value_; }

 private:
  friend Extended operator/(Extended a, const Divisor& b);
  Extended value_;
  std::uint64_t reciprocal_;
};

inline Extended operator/(Extended a, const Divisor& b) {
  return extended_internal::ValueOrThrow(
      extended_internal::TryDivide(a, b.value_, b.reciprocal_));
}

inline Extended operator*(Extended a, Extended b) {
  return extended_internal::ValueOrThrow(extended_internal::TryMultiply(a, b));
}
inline Extended operator/(Extended a, Extended b) {
  return extended_internal::ValueOrThrow(extended_internal::TryDivide(a, b));
}
inline Extended operator+(Extended a, Extended b) {
  return extended_internal::ValueOrThrow(extended_internal::TryAdd(a, b));
}
inline Extended RoundToIntegral(Extended x) {
  return extended_internal::ValueOrThrow(
      extended_internal::TryRoundToIntegral(x));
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

}  // namespace calc

#endif  // TRELVAND_CALC_EXTENDED_H_
