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

  // The infinity of that sign: the exponent field all ones and only the
  // integer bit set.
  static constexpr Extended Infinity(bool negative = false) {
    return FromBits(
        static_cast<std::uint16_t>((negative ? kSignBit : 0) | kExponentMask),
        kIntegerBit);
  }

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
inline Extended operator*(Extended a, Extended b);  // fmul
inline Extended operator/(Extended a, Extended b);  // fdiv
inline Extended operator+(Extended a, Extended b);  // fadd

// Like fcom: -0 == +0, subnormals and pseudo-denormals by their value; a NaN
// (quiet ones too) or a rejected encoding on either side throws
// kInvalidOperation.
inline bool operator==(Extended a, Extended b);
inline bool operator!=(Extended a, Extended b);
inline bool operator<(Extended a, Extended b);
inline bool operator<=(Extended a, Extended b);
inline bool operator>(Extended a, Extended b);
inline bool operator>=(Extended a, Extended b);

// frndint: the integral value nearest to x, ties to even, with the sign of
// x (-0.3 -> -0, 2.5 -> 2, 3.5 -> 4); infinities and quiet NaNs come back
// unchanged, signalling NaNs and rejected encodings throw kInvalidOperation.
inline Extended RoundToIntegral(Extended x);

// A divisor with the reciprocal of its significand worked out once, for
// values that are divided by often (the powers of ten): dividing by it
// takes multiplications only and gives the same bits and faults as
// dividing by its value.
class Divisor;
inline Extended operator/(Extended a, const Divisor& b);

class Divisor {
 public:
  constexpr explicit Divisor(Extended value);

 private:
  friend Extended operator/(Extended a, const Divisor& b);
  Extended value_;
  std::uint64_t reciprocal_;
};

}  // namespace calc

// How the operations above are done: the inline fast paths, the rounding
// rule and the round-and-pack step.
#include "calc/extended_inl.h"

#endif  // TRELVAND_CALC_EXTENDED_H_
