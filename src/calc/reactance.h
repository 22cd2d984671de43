// The reactance formulas, with the binding order of their factors.
#ifndef TRELVAND_CALC_REACTANCE_H_
#define TRELVAND_CALC_REACTANCE_H_

#include "calc/extended.h"

namespace calc {

// XL = (2π × inductance) × frequency, each product rounded to extended; the
// constant meets the inductance first, which decides the last bit.
//   InductiveReactance(50, 100e-6) -> 0.031415926535897932384...
// Throws FloatError: kOverflow for a product beyond the extended range,
// kInvalidOperation for infinity times zero.
Extended InductiveReactance(Extended frequency, Extended inductance);

// XC = 1 ÷ ((2π × capacitance) × frequency), each step rounded.
//   CapacitiveReactance(50, 100e-6) -> 31.830988618379067154...
// Throws FloatError: kOverflow for a product beyond the range or a quotient
// of a subnormal product, kDivisionByZero when the product underflowed to
// zero (1e-3000 for both), kInvalidOperation for infinity times zero.
// An infinite input gives a zero with the sign of the product.
Extended CapacitiveReactance(Extended frequency, Extended capacitance);

}  // namespace calc

#endif  // TRELVAND_CALC_REACTANCE_H_
