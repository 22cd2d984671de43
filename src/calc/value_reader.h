// Reading the number texts that users type into the input fields.
#ifndef TRELVAND_CALC_VALUE_READER_H_
#define TRELVAND_CALC_VALUE_READER_H_

#include <optional>
#include <string_view>

#include "calc/extended.h"

namespace calc {

struct ValueReading {
  // The value of the text times the scale factor of its prefix letter; 0 for
  // an unusable text.
  Extended value;
  // For an unusable text, the position that the invalid-input message names:
  // the 1-based byte position of the first character that does not fit, the
  // length + 1 for a text that ends too early, or 0 for a well-formed text
  // whose value is zero. Empty for a usable text.
  std::optional<int> rejected_at;
};

// Reads a number text in the Windows-1252 code page (the micro sign is the
// byte 0xB5, so positions count bytes):
//
//   [blanks] [+|-] [digits] [. digits] [(E|e) [+|-] digits]
//
// A prefix letter p n u m k K M G T (factors 10^-12 ... 10^12, "K" a second
// kilo) may stand at the end ("100u") or in the place of the point ("4k7");
// the first comma stands for the point ("2,2n"). Only the space is skipped,
// and only in front. The digits are taken in as v = v * 10 + d and scaled by
// the extended powers of ten, every step rounded to nearest, ties to even;
// effective exponents of 5120 and more give infinity, of -5120 and less zero.
//
//   "4k7"      -> 4700
//   "1m5"      -> 0.00149999999999999999988 (milli is not exact)
//   "2u2"      -> the same value as "2,2u"
//   "1,000,000"-> rejected at 6          "-0", "e5" -> rejected at 0
//   "1e"       -> rejected at 3          ""         -> rejected at 1
//   "1e-4940p" -> 0, not rejected (the product with the factor underflows)
//
// Throws FloatError (kOverflow) for a well-formed number beyond the extended
// range ("1e5000", 4933 nines, "2e4920T"); a text too malformed to have a
// value is rejected instead. Any byte string is accepted; the cost grows
// linearly with its length and exponents of any length are taken at their
// full value.
ValueReading ReadValue(std::string_view text);

}  // namespace calc

#endif  // TRELVAND_CALC_VALUE_READER_H_
