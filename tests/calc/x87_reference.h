// The x87 unit itself, as the reference for calc::Extended: each operation
// clears the status flags, performs its one instruction and stores the
// status word, all inside a single asm statement, so that the compiler can
// neither move the instruction across the flag test nor drop it. The unit
// runs with its default control word 0x037F (every exception masked, 64-bit
// precision, round to nearest), which rounds as 0x1332 does; faults are read
// from the flags.
//
// Only where long double is the x87 80-bit format: TRELVAND_HAVE_X87 says
// whether this header defines anything.
#ifndef TRELVAND_TESTS_CALC_X87_REFERENCE_H_
#define TRELVAND_TESTS_CALC_X87_REFERENCE_H_

#if (defined(__x86_64__) || defined(__i386__)) && \
    defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64
#define TRELVAND_HAVE_X87 1
#else
#define TRELVAND_HAVE_X87 0
#endif

#if TRELVAND_HAVE_X87

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "calc/extended.h"

namespace calc::x87 {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the x87 reference needs the 80-bit long double");

// Status word bits: invalid operation, denormal operand, division by zero,
// overflow, underflow, precision; the condition codes of a comparison.
inline constexpr std::uint16_t kInvalid = 0x0001;
inline constexpr std::uint16_t kZeroDivide = 0x0004;
inline constexpr std::uint16_t kOverflow = 0x0008;
inline constexpr std::uint16_t kUnderflow = 0x0010;
inline constexpr std::uint16_t kPrecision = 0x0020;
inline constexpr std::uint16_t kC0 = 0x0100;
inline constexpr std::uint16_t kC2 = 0x0400;
inline constexpr std::uint16_t kC3 = 0x4000;

inline long double ToLongDouble(Extended x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = x.significand();
  const std::uint16_t sign_exponent = x.sign_exponent();
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

inline Extended FromLongDouble(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  return Extended::FromBits(sign_exponent, significand);
}

// The fault the unit reports for a status word, in the order in which the
// type reports them: invalid operation before the others.
inline std::optional<FloatFault> FaultOf(std::uint16_t status) {
  if (status & kInvalid) return FloatFault::kInvalidOperation;
  if (status & kZeroDivide) return FloatFault::kDivisionByZero;
  if (status & kOverflow) return FloatFault::kOverflow;
  return std::nullopt;
}

// A result and the status word after the instruction.
struct Outcome {
  Extended value;
  std::uint16_t status;
};

// The instructions on long double operands, with the status word after
// each; the benchmark uses these directly.
//
// st(0) = a, st(1) = b; fmulp leaves st(1) * st(0) in st(0) and pops b.
inline long double Multiply(long double a, long double b,
                            std::uint16_t& status) {
  long double result;
  __asm__ volatile(
      "fnclex\n\t"
      "fmulp\n\t"
      "fnstsw %1"
      : "=t"(result), "=a"(status)
      : "0"(a), "u"(b)
      : "st(1)");
  return result;
}

// st(0) = a, st(1) = b; st(0) = st(0) / st(1), b stays where it was.
inline long double Divide(long double a, long double b, std::uint16_t& status) {
  long double result;
  __asm__ volatile(
      "fnclex\n\t"
      "fdiv %%st(1), %%st\n\t"
      "fnstsw %1"
      : "=t"(result), "=a"(status)
      : "0"(a), "u"(b));
  return result;
}

inline long double Add(long double a, long double b, std::uint16_t& status) {
  long double result;
  __asm__ volatile(
      "fnclex\n\t"
      "faddp\n\t"
      "fnstsw %1"
      : "=t"(result), "=a"(status)
      : "0"(a), "u"(b)
      : "st(1)");
  return result;
}

inline long double Negate(long double a, std::uint16_t& status) {
  long double result;
  __asm__ volatile(
      "fnclex\n\t"
      "fchs\n\t"
      "fnstsw %1"
      : "=t"(result), "=a"(status)
      : "0"(a));
  return result;
}

inline long double RoundToIntegral(long double a, std::uint16_t& status) {
  long double result;
  __asm__ volatile(
      "fnclex\n\t"
      "frndint\n\t"
      "fnstsw %1"
      : "=t"(result), "=a"(status)
      : "0"(a));
  return result;
}

// fcom of st(0) = a with st(1) = b. The status word carries the order in
// C3, C2, C0: 000 a > b, 001 a < b, 100 a == b, 111 unordered (with the
// invalid flag for any NaN or rejected encoding).
inline std::uint16_t Compare(long double a, long double b) {
  long double kept;
  std::uint16_t status;
  __asm__ volatile(
      "fnclex\n\t"
      "fcom %%st(1)\n\t"
      "fnstsw %1"
      : "=t"(kept), "=a"(status)
      : "0"(a), "u"(b));
  return status;
}

template <typename Operation>
Outcome Run(Operation op) {
  std::uint16_t status = 0;
  const long double result = op(status);
  return {FromLongDouble(result), status};
}

inline Outcome Multiply(Extended a, Extended b) {
  return Run([&](std::uint16_t& s) {
    return Multiply(ToLongDouble(a), ToLongDouble(b), s);
  });
}
inline Outcome Divide(Extended a, Extended b) {
  return Run([&](std::uint16_t& s) {
    return Divide(ToLongDouble(a), ToLongDouble(b), s);
  });
}
inline Outcome Add(Extended a, Extended b) {
  return Run([&](std::uint16_t& s) {
    return Add(ToLongDouble(a), ToLongDouble(b), s);
  });
}
inline Outcome Negate(Extended a) {
  return Run([&](std::uint16_t& s) { return Negate(ToLongDouble(a), s); });
}
inline Outcome RoundToIntegral(Extended a) {
  return Run(
      [&](std::uint16_t& s) { return RoundToIntegral(ToLongDouble(a), s); });
}
inline std::uint16_t Compare(Extended a, Extended b) {
  return Compare(ToLongDouble(a), ToLongDouble(b));
}

// fild of a 64-bit integer from memory.
inline Outcome FromInt(std::int64_t v) {
  long double result;
  std::uint16_t status;
  __asm__ volatile(
      "fnclex\n\t"
      "fildll %2\n\t"
      "fnstsw %1"
      : "=t"(result), "=a"(status)
      : "m"(v));
  return {FromLongDouble(result), status};
}

// The compiler's own conversion of an unsigned 64-bit integer (fild of the
// bits and, above 2^63, the addition of 2^64), exact either way.
inline Extended FromUint(std::uint64_t v) {
  volatile std::uint64_t opaque = v;
  return FromLongDouble(static_cast<long double>(opaque));
}

}  // namespace calc::x87

#endif  // TRELVAND_HAVE_X87

#endif  // TRELVAND_TESTS_CALC_X87_REFERENCE_H_
