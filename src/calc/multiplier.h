// The result text in the display unit chosen in the multiplier box.
#ifndef TRELVAND_CALC_MULTIPLIER_H_
#define TRELVAND_CALC_MULTIPLIER_H_

#include <optional>
#include <string>
#include <vector>

#include "calc/extended.h"

namespace calc {

// The text of the result field for an entry of the unit table, indexed like
// the box's items "[OFF]", "mOhm", "Ohm", "KOhm", "MOhm": the reactance
// divided by the entry's divisor (always a division, also by the inexact
// milli), written with FormatFixed(q, 3), one blank and the unit.
//   MultiplierText(31.830988618379067154, 1) -> "31830.989 mOhm"
//   MultiplierText(31.830988618379067154, 2) -> "31.831 Ohm"
//   MultiplierText(6.2831853071795864776e40, 2) -> " 6.3E+0040 Ohm"
// std::nullopt, leaving the field as it is, for "[OFF]" (index 0) and for
// every index outside 0 to 4 (a box with no selected item reports -1).
// Throws FloatError (kOverflow) for "mOhm" with a finite reactance above
// about 1.19e4929; an infinite reactance stays infinite without a fault.
std::optional<std::string> MultiplierText(Extended reactance, int item_index);

// The units of the table in the order of their item indexes 1, 2, ...:
// "mOhm", "Ohm", "KOhm", "MOhm". The box lists them after "[OFF]".
std::vector<std::string> DisplayUnitNames();

// The item index of "Ohm", the table's entry with the divisor 1, which the
// box starts with.
inline constexpr int kOhmItemIndex = 2;

}  // namespace calc

#endif  // TRELVAND_CALC_MULTIPLIER_H_
