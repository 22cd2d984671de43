#include "calc/extended.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace calc {

const char* FloatError::what() const noexcept {
  switch (fault_) {
    case FloatFault::kInvalidOperation:
      return "invalid floating-point operation";
    case FloatFault::kDivisionByZero:
      return "floating-point division by zero";
    case FloatFault::kOverflow:
      return "floating-point overflow";
  }
  return "floating-point fault";
}

namespace extended_internal {
namespace {

// What an operand is to the arithmetic. Signalling NaNs and the rejected
// encodings are one class: both make any operation invalid.
enum class OperandClass { kZero, kFinite, kInfinite, kQuietNaN, kInvalid };

OperandClass ClassOf(Extended x) {
  const int biased = x.sign_exponent() & kExponentMask;
  const std::uint64_t m = x.significand();
  if (biased == kExponentMask) {
    if ((m & kIntegerBit) == 0) return OperandClass::kInvalid;
    if (m == kIntegerBit) return OperandClass::kInfinite;
    return (m & kQuietBit) != 0 ? OperandClass::kQuietNaN
                                : OperandClass::kInvalid;
  }
  if (biased == 0) return m == 0 ? OperandClass::kZero : OperandClass::kFinite;
  return (m & kIntegerBit) != 0 ? OperandClass::kFinite
                                : OperandClass::kInvalid;
}

// The exponent a finite value counts with: the field 0 counts as 1.
int EffectiveExponent(Extended x) {
  const int biased = x.sign_exponent() & kExponentMask;
  return biased == 0 ? 1 : biased;
}

Extended SignedZero(bool negative) {
  return Extended::FromBits(negative ? kSignBit : 0, 0);
}

// The NaN that comes out of an operation with a quiet NaN operand and no
// invalid one, as the x87 unit chooses it: the NaN operand, or of two the
// one with the larger significand, the positive one if those are equal.
Extended PropagateNaN(Extended a, OperandClass class_a, Extended b,
                      OperandClass class_b) {
  if (class_a != OperandClass::kQuietNaN) return b;
  if (class_b != OperandClass::kQuietNaN) return a;
  if (a.significand() != b.significand()) {
    return a.significand() > b.significand() ? a : b;
  }
  return a.IsNegative() ? b : a;
}

int LeadingZeros(Uint128 x) {
  const auto hi = static_cast<std::uint64_t>(x >> 64);
  if (hi != 0) return __builtin_clzll(hi);
  return 64 + __builtin_clzll(static_cast<std::uint64_t>(x));
}

// x >> shift with every bit shifted out ORed into the lowest bit: the value
// stays above or at a rounding boundary exactly when x did.
inline Uint128 ShiftRightSticky(Uint128 x, int shift) {
  if (shift == 0) return x;
  if (shift >= 128) return x != 0;
  return (x >> shift) | ((x << (128 - shift)) != 0);
}

// What a rejected operand or a quiet NaN decides before any arithmetic:
// the invalid operation for a rejected encoding or a signalling NaN, else
// the quiet NaN the unit chooses; nothing for two numbers.
std::optional<Outcome> RejectedOrNaN(Extended a, OperandClass ca, Extended b,
                                     OperandClass cb) {
  if (ca == OperandClass::kInvalid || cb == OperandClass::kInvalid) {
    return Fault(FloatFault::kInvalidOperation);
  }
  if (ca == OperandClass::kQuietNaN || cb == OperandClass::kQuietNaN) {
    return Outcome{PropagateNaN(a, ca, b, cb)};
  }
  return std::nullopt;
}

// The normalise-round-and-pack step that every general path ends in:
// sig * 2^(biased - 16383 - 127) for a nonzero sig with any number of
// leading zeros, normalised for RoundPack and rounded there.
Outcome NormaliseRoundPack(bool negative, int biased, Uint128 sig) {
  const int leading = LeadingZeros(sig);
  sig <<= leading;
  return RoundPack(negative ? kSignBit : 0, biased - leading,
                   static_cast<std::uint64_t>(sig >> 64),
                   static_cast<std::uint64_t>(sig));
}

}  // namespace

void RaiseFault(FloatFault fault) { throw FloatError(fault); }

Outcome RoundPackOutOfRange(std::uint16_t sign, int biased, std::uint64_t hi,
                            std::uint64_t lo) noexcept {
  // From the field 1 up the rounded value overflowed.
  if (biased >= 1) return Fault(FloatFault::kOverflow);
  // Below the normal range: the field 0 has the scale of the field 1
  // without the integer bit, and the exact value is shifted there and
  // rounded once.
  const Uint128 sig =
      ShiftRightSticky((static_cast<Uint128>(hi) << 64) | lo, 1 - biased);
  hi = static_cast<std::uint64_t>(sig >> 64);
  lo = static_cast<std::uint64_t>(sig);
  // hi has its top bit clear, so the rounding cannot carry out of it; a
  // carry into the integer bit makes the smallest normal number.
  hi += RoundsUp(hi, lo);
  const std::uint16_t field = (hi & kIntegerBit) != 0 ? 1 : 0;
  return {Extended::FromBits(static_cast<std::uint16_t>(sign | field), hi)};
}

Outcome MultiplyAnyOperands(Extended a, Extended b) noexcept {
  const OperandClass ca = ClassOf(a), cb = ClassOf(b);
  if (const auto decided = RejectedOrNaN(a, ca, b, cb)) return *decided;
  const bool negative = a.IsNegative() != b.IsNegative();
  if (ca == OperandClass::kInfinite || cb == OperandClass::kInfinite) {
    if (ca == OperandClass::kZero || cb == OperandClass::kZero) {
      return Fault(FloatFault::kInvalidOperation);
    }
    return {Extended::Infinity(negative)};
  }
  if (ca == OperandClass::kZero || cb == OperandClass::kZero) {
    return {SignedZero(negative)};
  }
  // a = ma * 2^(ea - bias - 63) and so on, so the product of the
  // significands counts with 2^(ea + eb - 2 bias - 126).
  return NormaliseRoundPack(
      negative, EffectiveExponent(a) + EffectiveExponent(b) - kExponentBias + 1,
      WideProduct(a.significand(), b.significand()));
}

Outcome DivideAnyOperands(Extended a, Extended b) noexcept {
  const OperandClass ca = ClassOf(a), cb = ClassOf(b);
  if (const auto decided = RejectedOrNaN(a, ca, b, cb)) return *decided;
  const bool negative = a.IsNegative() != b.IsNegative();
  if (ca == OperandClass::kInfinite) {
    if (cb == OperandClass::kInfinite)
      return Fault(FloatFault::kInvalidOperation);
    return {Extended::Infinity(negative)};  // inf / 0 too: no fault on the unit
  }
  if (cb == OperandClass::kInfinite) return {SignedZero(negative)};
  if (cb == OperandClass::kZero) {
    return Fault(ca == OperandClass::kZero ? FloatFault::kInvalidOperation
                                           : FloatFault::kDivisionByZero);
  }
  if (ca == OperandClass::kZero) return {SignedZero(negative)};

  // Normalised significands in [2^63, 2^64): the quotient of ma * 2^64 by
  // mb has 64 or 65 bits, and one more quotient bit and the remainder's
  // being nonzero are all the rounding needs.
  std::uint64_t ma = a.significand(), mb = b.significand();
  int ea = EffectiveExponent(a), eb = EffectiveExponent(b);
  const int shift_a = __builtin_clzll(ma), shift_b = __builtin_clzll(mb);
  ma <<= shift_a;
  ea -= shift_a;
  mb <<= shift_b;
  eb -= shift_b;
  // The quotient's 65th bit is ma >= mb; the 64 bits below it come from
  // the rest of the dividend, which lies below mb * 2^64.
  const bool top = ma >= mb;
  const auto [low_quotient, remainder] =
      DivideWide(static_cast<Uint128>(top ? ma - mb : ma) << 64, mb);
  const Uint128 quotient = (static_cast<Uint128>(top) << 64) | low_quotient;
  // The next quotient bit is 1 when 2 * remainder >= mb.
  const std::uint64_t rest = mb - remainder;
  const bool next_bit = remainder >= rest;
  const bool sticky = next_bit ? remainder != rest : remainder != 0;
  const Uint128 sig = (quotient << 2) | (static_cast<Uint128>(next_bit) << 1) |
                      static_cast<Uint128>(sticky);
  // a / b = ma / mb * 2^(ea - eb) = sig * 2^(ea - eb - 66).
  return NormaliseRoundPack(negative, ea - eb + kExponentBias + 61, sig);
}

Outcome AddAnyOperands(Extended a, Extended b) noexcept {
  const OperandClass ca = ClassOf(a), cb = ClassOf(b);
  if (const auto decided = RejectedOrNaN(a, ca, b, cb)) return *decided;
  if (ca == OperandClass::kInfinite || cb == OperandClass::kInfinite) {
    if (ca == cb && a.IsNegative() != b.IsNegative()) {
      return Fault(FloatFault::kInvalidOperation);
    }
    return {ca == OperandClass::kInfinite ? a : b};
  }
  if (ca == OperandClass::kZero && cb == OperandClass::kZero) {
    // To nearest, only -0 + -0 is -0.
    return {SignedZero(a.IsNegative() && b.IsNegative())};
  }
  // A zero joins the general path with significand 0, so that a
  // pseudo-denormal beside it still comes out normalised.
  bool larger_negative = a.IsNegative();
  bool smaller_negative = b.IsNegative();
  int ea = EffectiveExponent(a), eb = EffectiveExponent(b);
  std::uint64_t ma = a.significand(), mb = b.significand();
  if (ea < eb) {
    std::swap(ea, eb);
    std::swap(ma, mb);
    std::swap(larger_negative, smaller_negative);
  }
  // 63 bits below each significand and one above: once the exponents differ
  // the larger operand is normal, the difference loses at most one leading
  // bit, and the sticky bit lies far below the rounding position.
  const Uint128 larger = static_cast<Uint128>(ma) << 63;
  const Uint128 smaller =
      ShiftRightSticky(static_cast<Uint128>(mb) << 63, ea - eb);
  Uint128 sum;
  bool negative = larger_negative;
  if (larger_negative == smaller_negative) {
    sum = larger + smaller;
  } else if (larger >= smaller) {
    sum = larger - smaller;
  } else {
    // Only with equal exponents (subnormal operands) can the second be the
    // larger magnitude.
    sum = smaller - larger;
    negative = smaller_negative;
  }
  if (sum == 0) return {Extended()};  // x + (-x) is +0 to nearest
  return NormaliseRoundPack(negative, ea + 1, sum);
}

Outcome RoundToIntegralAnyOperand(Extended x) noexcept {
  switch (ClassOf(x)) {
    case OperandClass::kInvalid:
      return Fault(FloatFault::kInvalidOperation);
    case OperandClass::kQuietNaN:
    case OperandClass::kInfinite:
    case OperandClass::kZero:
      return {x};
    case OperandClass::kFinite:
      break;
  }
  const int biased = x.sign_exponent() & kExponentMask;
  if (biased >= kExponentBias + 63) return {x};  // no fraction bits
  // Subnormals and pseudo-denormals lie below one half: a zero of their
  // sign. Every other finite value is normal (the class excludes unnormals).
  if (biased == 0) return {SignedZero(x.IsNegative())};
  return {RoundNormalToIntegral(x)};
}

}  // namespace extended_internal
}  // namespace calc
