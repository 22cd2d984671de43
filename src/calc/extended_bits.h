// The bit layout of the 80-bit extended format, named once, and the
// construction of constants from their exponent field and significand.
#ifndef TRELVAND_CALC_EXTENDED_BITS_H_
#define TRELVAND_CALC_EXTENDED_BITS_H_

#include <cstdint>
#include <cstring>

#include "calc/extended.h"

namespace calc {

// The top 16 bits hold the sign (bit 15) and the biased exponent (bits 0-14);
// the low 64 bits are the significand, whose bit 63 is the explicit integer
// bit (set for every normal number, clear for subnormals and zero).
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;
inline constexpr int kExponentBias = 16383;
inline constexpr int kSignificandBits = 64;
inline constexpr std::uint64_t kIntegerBit = 0x8000000000000000ULL;

// The two fields of an extended value as they lie in memory.
struct ExtendedBits {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
};

inline ExtendedBits BitsOf(Extended value) noexcept {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &value, sizeof value);
  ExtendedBits bits;
  std::memcpy(&bits.significand, bytes, 8);
  std::memcpy(&bits.sign_exponent, bytes + 8, 2);
  return bits;
}

inline Extended FromBits(std::uint16_t sign_exponent,
                         std::uint64_t significand) noexcept {
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  Extended value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// A normal positive constant from its biased exponent and significand, at
// compile time: the significand converts to extended exactly and the scaling
// by powers of two is exact, so no decimal literal is ever rounded.
constexpr Extended MakeExtended(std::uint16_t biased_exponent,
                                std::uint64_t significand) {
  Extended value = static_cast<Extended>(significand);
  int shift = biased_exponent - kExponentBias - (kSignificandBits - 1);
  for (; shift > 0; --shift) value *= 2;
  for (; shift < 0; ++shift) value /= 2;
  return value;
}

// The binary exponent e of a finite nonzero magnitude, 2^e <= a < 2^(e+1),
// read from its bits (subnormals included).
inline int BinaryExponent(Extended magnitude) noexcept {
  const ExtendedBits bits = BitsOf(magnitude);
  const int biased = bits.sign_exponent & kExponentMask;
  if (biased != 0) return biased - kExponentBias;
  // Subnormal: the exponent of the field 0 is that of 1, less the leading
  // zero bits of the significand.
  return 1 - kExponentBias - __builtin_clzll(bits.significand);
}

}  // namespace calc

#endif  // TRELVAND_CALC_EXTENDED_BITS_H_
