// Unsigned 128-bit arithmetic for the extended type: the integer Uint128
// with shifts, addition and subtraction (modulo 2^128), bitwise or and the
// comparisons, and beyond those the two operations the type needs of it,
// the full product of two 64-bit words and the division by a 64-bit word.
//
// Uint128 is the compiler's own unsigned __int128 where it has one (GCC and
// Clang on 64-bit processors). Elsewhere (32-bit processors such as armhf
// and i386) it is a class of two 64-bit words with the same operators, in
// the manner of fmt's uint128_fallback, and the two operations are done in
// 32-bit digits; the results are the same to the bit. Defining
// TRELVAND_PORTABLE_UINT128 chooses the class on any compiler, so that a
// build on a 64-bit processor can test it.
//
// Shifts take counts from 0 to 127, as for the compiler's type; there is no
// multiplication or division of two Uint128, only:
//
//   WideProduct(0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF)
//       -> 0xFFFFFFFFFFFFFFFE'0000000000000001
//   DivideWide(Uint128(1) << 64, 3) -> {0x5555555555555555, 1}
//   DivideWide(Uint128(5) << 64, 5) -> not allowed: the quotient is 2^64
#ifndef TRELVAND_CALC_UINT128_H_
#define TRELVAND_CALC_UINT128_H_

#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(TRELVAND_PORTABLE_UINT128)
#define TRELVAND_NATIVE_UINT128 1
#else
#define TRELVAND_NATIVE_UINT128 0
#endif

namespace calc {

struct QuotientAndRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

#if TRELVAND_NATIVE_UINT128

__extension__ typedef unsigned __int128 Uint128;

// a * b, exactly.
constexpr Uint128 WideProduct(std::uint64_t a, std::uint64_t b) {
  return static_cast<Uint128>(a) * b;
}

// u / d and u % d, for u < d * 2^64 (so that the quotient has 64 bits).
constexpr QuotientAndRemainder DivideWide(Uint128 u, std::uint64_t d) {
  const auto quotient = static_cast<std::uint64_t>(u / d);
  // The remainder is below 2^64: the low words alone give it.
  return {quotient, static_cast<std::uint64_t>(u) - quotient * d};
}

#else  // !TRELVAND_NATIVE_UINT128

class Uint128 {
 public:
  constexpr Uint128(std::uint64_t value = 0)  // NOLINT: as the built-in type
      : high_(0), low_(value) {}
  // The low word, as a conversion of the built-in type gives it.
  constexpr explicit operator std::uint64_t() const { return low_; }

  friend constexpr Uint128 operator+(Uint128 a, Uint128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return Uint128(a.high_ + b.high_ + (low < a.low_), low);
  }
  friend constexpr Uint128 operator-(Uint128 a, Uint128 b) {
    return Uint128(a.high_ - b.high_ - (a.low_ < b.low_), a.low_ - b.low_);
  }
  friend constexpr Uint128 operator|(Uint128 a, Uint128 b) {
    return Uint128(a.high_ | b.high_, a.low_ | b.low_);
  }
  // Each word shifted on its own: a shift of a 64-bit word by 64 is not
  // defined.
  friend constexpr Uint128 operator<<(Uint128 x, int n) {
    if (n == 0) return x;
    if (n >= 64) return Uint128(x.low_ << (n - 64), 0);
    return Uint128((x.high_ << n) | (x.low_ >> (64 - n)), x.low_ << n);
  }
  friend constexpr Uint128 operator>>(Uint128 x, int n) {
    if (n == 0) return x;
    if (n >= 64) return Uint128(0, x.high_ >> (n - 64));
    return Uint128(x.high_ >> n, (x.low_ >> n) | (x.high_ << (64 - n)));
  }
  constexpr Uint128& operator<<=(int n) { return *this = *this << n; }

  friend constexpr bool operator==(Uint128 a, Uint128 b) {
    return a.high_ == b.high_ && a.low_ == b.low_;
  }
  friend constexpr bool operator!=(Uint128 a, Uint128 b) { return !(a == b); }
  friend constexpr bool operator<(Uint128 a, Uint128 b) {
    return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
  }
  friend constexpr bool operator>(Uint128 a, Uint128 b) { return b < a; }
  friend constexpr bool operator<=(Uint128 a, Uint128 b) { return !(b < a); }
  friend constexpr bool operator>=(Uint128 a, Uint128 b) { return !(a < b); }

 private:
  constexpr Uint128(std::uint64_t high, std::uint64_t low)
      : high_(high), low_(low) {}

  std::uint64_t high_;
  std::uint64_t low_;
};

// a * b, exactly: four products of 32-bit halves, as fmt's umul128
// fallback does it. The middle column's sum, at most 3 * (2^32 - 1), fits.
constexpr Uint128 WideProduct(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLow32 = 0xFFFFFFFF;
  const std::uint64_t a1 = a >> 32, a0 = a & kLow32;
  const std::uint64_t b1 = b >> 32, b0 = b & kLow32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0;
  const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
  const std::uint64_t high =
      a1 * b1 + (middle >> 32) + (p01 >> 32) + (p10 >> 32);
  return (Uint128(high) << 64) | ((middle << 32) | (p00 & kLow32));
}

// u / d and u % d, for u < d * 2^64 (so that the quotient has 64 bits):
// Knuth's algorithm D with 32-bit digits, as "Hacker's Delight" (Warren,
// 2nd ed., divlu) writes it for a two-word dividend. The divisor is shifted
// until its top bit is set; each quotient digit estimated from the top
// digits is then at most two too large.
constexpr QuotientAndRemainder DivideWide(Uint128 u, std::uint64_t d) {
  constexpr std::uint64_t kDigit = std::uint64_t{1} << 32;
  const int shift = __builtin_clzll(d);
  const auto high = static_cast<std::uint64_t>(u >> 64);
  const auto low = static_cast<std::uint64_t>(u);
  d <<= shift;
  // u << shift: nothing leaves the top word, as u < d * 2^64.
  const std::uint64_t top =
      shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const std::uint64_t rest = low << shift;
  const std::uint64_t d1 = d >> 32, d0 = d & (kDigit - 1);
  // The quotient digit of upper:next / d, for upper < d and a digit next.
  const auto digit = [d1, d0](std::uint64_t upper, std::uint64_t next) {
    std::uint64_t q = upper / d1;
    std::uint64_t r = upper - q * d1;
    // q * d0 is tested only once q is a digit, so it cannot overflow; r
    // stays a digit while the loop runs, so r:next fits.
    while (q >= kDigit || q * d0 > ((r << 32) | next)) {
      --q;
      r += d1;
      if (r >= kDigit) break;
    }
    return q;
  };
  // Each partial remainder lies below d < 2^64, so its low word, worked out
  // modulo 2^64, is all of it.
  const std::uint64_t q1 = digit(top, rest >> 32);
  const std::uint64_t r1 = ((top << 32) | (rest >> 32)) - q1 * d;
  const std::uint64_t q0 = digit(r1, rest & (kDigit - 1));
  const std::uint64_t r0 = ((r1 << 32) | (rest & (kDigit - 1))) - q0 * d;
  return {(q1 << 32) | q0, r0 >> shift};
}

#endif  // TRELVAND_NATIVE_UINT128

}  // namespace calc

#endif  // TRELVAND_CALC_UINT128_H_
