// The prefix letters of the number texts and their scale factors.
#ifndef TRELVAND_CALC_UNIT_PREFIXES_H_
#define TRELVAND_CALC_UNIT_PREFIXES_H_

#include <array>

#include "calc/extended.h"
#include "calc/powers_of_ten.h"

namespace calc {

struct UnitPrefix {
  char letter;
  Extended factor;
};

// The factors are the extended values nearest to their powers of ten; the
// four below 1 are not exact (milli lies slightly below 10^-3, so dividing by
// it is not the same as multiplying by 1000).
inline constexpr Extended kPico =
    Extended::FromBits(0x3FD7, 0x8CBCCC096F5088CCULL);
inline constexpr Extended kNano =
    Extended::FromBits(0x3FE1, 0x89705F4136B4A597ULL);
inline constexpr Extended kMicro =
    Extended::FromBits(0x3FEB, 0x8637BD05AF6C69B6ULL);
inline constexpr Extended kMilli =
    Extended::FromBits(0x3FF5, 0x83126E978D4FDF3BULL);
// The factors from 10^3 up are exact powers of ten.
inline constexpr Extended kKilo = kPowersOfTen0To31[3];
inline constexpr Extended kMega = kPowersOfTen0To31[6];
inline constexpr Extended kGiga = kPowersOfTen0To31[9];
inline constexpr Extended kTera = kPowersOfTen0To31[12];

// In the order in which a text is searched for a prefix letter inside it;
// the letters are told apart by case, and "K" is a second kilo.
inline constexpr std::array<UnitPrefix, 9> kUnitPrefixes = {{
    {'p', kPico},
    {'n', kNano},
    {'u', kMicro},
    {'m', kMilli},
    {'k', kKilo},
    {'K', kKilo},
    {'M', kMega},
    {'G', kGiga},
    {'T', kTera},
}};

}  // namespace calc

#endif  // TRELVAND_CALC_UNIT_PREFIXES_H_
