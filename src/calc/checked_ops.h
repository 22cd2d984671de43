// Extended arithmetic whose faults are detected from the x87 status flags.
//
// Every x87 exception stays masked; a checked operation clears the flags,
// performs its one instruction and stores the status word, all inside a
// single asm statement. The compiler can therefore neither move the
// operation across the flag test nor delete an operation whose result is
// unused (the statement is volatile), which it does with plain C++
// arithmetic and fetestexcept() at -O2 and above.
//
// Every operation of the calculator that can fault goes through these
// functions: with the exceptions masked, plain arithmetic would turn an
// overflow silently into infinity. Plain arithmetic is used only where the
// operands' bounds rule every fault out.
//
// Clearing the flags costs more than the arithmetic, so operands whose
// magnitudes rule every fault out take plain arithmetic instead: the same
// instruction with the same rounding, merely without the flag test.
#ifndef TRELVAND_CALC_CHECKED_OPS_H_
#define TRELVAND_CALC_CHECKED_OPS_H_

#include <cstdint>

#include "calc/extended.h"
#include "calc/extended_bits.h"

namespace calc {

// Status word bits that end a calculation: invalid operation (a stack fault
// sets it too), division by zero and overflow. Denormal (0x02), underflow
// (0x10) and precision (0x20) are ignored.
inline constexpr std::uint16_t kStatusInvalid = 0x0001;
inline constexpr std::uint16_t kStatusZeroDivide = 0x0004;
inline constexpr std::uint16_t kStatusOverflow = 0x0008;
inline constexpr std::uint16_t kStatusFaults =
    kStatusInvalid | kStatusZeroDivide | kStatusOverflow;

// Throws the FloatError for the fault bits of a status word; the invalid
// operation wins over the others, as the unit reports it first.
[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowFloatFault(
    std::uint16_t status) {
  if (status & kStatusInvalid) throw FloatError(FloatFault::kInvalidOperation);
  if (status & kStatusZeroDivide) throw FloatError(FloatFault::kDivisionByZero);
  throw FloatError(FloatFault::kOverflow);
}

inline void CheckStatus(std::uint16_t status) {
  if (__builtin_expect((status & kStatusFaults) != 0, 0)) {
    ThrowFloatFault(status);
  }
}

// Bounds below which an operation cannot fault. The comparisons are false
// for NaNs, infinities and the encodings the unit rejects as invalid
// operands, which therefore always take the checked path.
inline constexpr Extended kHalfRange =  // 2^8191: a product stays below 2^16382
    MakeExtended(kExponentBias + 8191, kIntegerBit);
inline constexpr Extended kQuarterOfMax =  // 2^16381: a sum stays below 2^16383
    MakeExtended(kExponentBias + 16381, kIntegerBit);
inline constexpr Extended kLargestFinite =
    MakeExtended(kExponentBias + 16383, ~0ULL);

inline Extended Magnitude(Extended v) { return __builtin_fabsl(v); }

// a * b, rounded to extended.
inline Extended CheckedMultiply(Extended a, Extended b) {
  if (Magnitude(a) < kHalfRange && Magnitude(b) < kHalfRange) return a * b;
  Extended product;
  std::uint16_t status;
  // st(0) = a, st(1) = b; fmulp leaves st(1) * st(0) in st(0) and pops b.
  __asm__ volatile(
      "fnclex\n\t"
      "fmulp\n\t"
      "fnstsw %1"
      : "=t"(product), "=a"(status)
      : "0"(a), "u"(b)
      : "st(1)");
  CheckStatus(status);
  return product;
}

// a / b, rounded to extended.
inline Extended CheckedDivide(Extended a, Extended b) {
  // Dividing a finite value by one of magnitude 1 or more cannot fault.
  if (Magnitude(a) <= kLargestFinite && Magnitude(b) >= 1 &&
      Magnitude(b) <= kLargestFinite) {
    return a / b;
  }
  Extended quotient;
  std::uint16_t status;
  // st(0) = a, st(1) = b; the destination is st(0), so st(0) = st(0) / st(1)
  // (no operand reversal involved), and b stays where it was.
  __asm__ volatile(
      "fnclex\n\t"
      "fdiv %%st(1), %%st\n\t"
      "fnstsw %1"
      : "=t"(quotient), "=a"(status)
      : "0"(a), "u"(b));
  CheckStatus(status);
  return quotient;
}

// a + b, rounded to extended.
inline Extended CheckedAdd(Extended a, Extended b) {
  if (Magnitude(a) < kQuarterOfMax && Magnitude(b) < kQuarterOfMax) {
    return a + b;
  }
  Extended sum;
  std::uint16_t status;
  __asm__ volatile(
      "fnclex\n\t"
      "faddp\n\t"
      "fnstsw %1"
      : "=t"(sum), "=a"(status)
      : "0"(a), "u"(b)
      : "st(1)");
  CheckStatus(status);
  return sum;
}

}  // namespace calc

#endif  // TRELVAND_CALC_CHECKED_OPS_H_
