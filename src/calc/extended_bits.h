// The bit layout of the 80-bit extended format, named once.
#ifndef TRELVAND_CALC_EXTENDED_BITS_H_
#define TRELVAND_CALC_EXTENDED_BITS_H_

#include <cstdint>

namespace calc {

// The top 16 bits hold the sign (bit 15) and the biased exponent (bits 0-14);
// the low 64 bits are the significand, whose bit 63 is the explicit integer
// bit (set for every normal number, clear for subnormals and zero). The
// exponent field 0x7FFF with the integer bit set holds the infinities (all
// fraction bits clear) and the NaNs; bit 62, the quiet bit, tells a quiet NaN
// from a signalling one.
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;
inline constexpr int kExponentBias = 16383;
inline constexpr std::uint64_t kIntegerBit = 0x8000000000000000ULL;
inline constexpr std::uint64_t kQuietBit = 0x4000000000000000ULL;
inline constexpr std::uint64_t kFractionMask = ~kIntegerBit;
// The largest biased exponent of a finite value; the field above it holds
// the infinities and NaNs.
inline constexpr int kMaxFiniteExponent = kExponentMask - 1;

}  // namespace calc

#endif  // TRELVAND_CALC_EXTENDED_BITS_H_
