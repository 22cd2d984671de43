// Helpers for comparing extended values bit for bit and printing them in
// full when a comparison fails.
#ifndef TRELVAND_TESTS_CALC_EXTENDED_TESTING_H_
#define TRELVAND_TESTS_CALC_EXTENDED_TESTING_H_

#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "calc/extended.h"
#include "calc/extended_bits.h"

namespace calc::testing {

// "0x3FFF'8000000000000000 (1)": the two fields and 21 significant digits.
inline std::string Describe(Extended value) {
  const ExtendedBits bits = BitsOf(value);
  char text[96];
  std::snprintf(text, sizeof text, "0x%04X'%016" PRIX64 " (%.21Lg)",
                bits.sign_exponent, bits.significand, value);
  return text;
}

// A text with every byte outside printable ASCII escaped, for messages.
inline std::string Printable(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out + "\"";
}

inline bool SameBits(Extended a, Extended b) {
  const ExtendedBits x = BitsOf(a), y = BitsOf(b);
  return x.sign_exponent == y.sign_exponent && x.significand == y.significand;
}

}  // namespace calc::testing

#endif  // TRELVAND_TESTS_CALC_EXTENDED_TESTING_H_
