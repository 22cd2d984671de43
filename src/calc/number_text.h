// Writing extended values as fixed-point number texts.
#ifndef TRELVAND_CALC_NUMBER_TEXT_H_
#define TRELVAND_CALC_NUMBER_TEXT_H_

#include <string>

#include "calc/extended.h"

namespace calc {

// The fixed-point text of `value` with exactly `decimals` decimals: an
// optional minus sign (whenever the sign bit is set, negative zero included),
// the integer digits, a point and the decimals; no blanks, no grouping, the
// point whatever the locale.
//
// The value is first reduced to 18 significant digits, then rounded to
// `decimals` places, half away from zero. The reduction divides by 10^k,
// k estimated from the binary exponent e as floor(e * 19728 / 65536), which
// is never too large and at most one short; where it falls one short and
// the leading digits lie between 10 and 16, 19 digits are kept (12 and 15.5
// keep 19, 1200 and 17 keep 18). The double rounding is deliberate: a value
// just below a half rounds up when its reduced form lies on the half.
//
// Magnitudes of 2^120 (about 1.329e36) and above take a ten-character
// exponent form with two significant digits, rounded half up: a blank or the
// minus sign, "m.n", "E+" and four exponent digits. Infinities are "+Inf" and
// "-Inf"; a value that is not a number (never produced by the calculator)
// is "NAN".
//
//   FormatFixed(31.830988618379067154, 12) -> "31.830988618379"
//   FormatFixed(31.830988618379067154, 3)  -> "31.831"
//   FormatFixed(9.9999999999994999998, 12) -> "10.000000000000"
//   FormatFixed(-6.28e-20, 12)             -> "-0.000000000000"
//   FormatFixed(1.33203528512207e36, 12)   -> " 1.3E+0036"
//
// `decimals` is meant to be 1 or more; 0 writes no point and no decimals, and
// counts above 64 are taken as 64. Never throws, and never raises a fault.
std::string FormatFixed(Extended value, int decimals);

}  // namespace calc

#endif  // TRELVAND_CALC_NUMBER_TEXT_H_
