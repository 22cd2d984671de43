/*
 * Derives both reactances from one shared product, so reordering its factors can change the last
 * bit of either.
 */
#include "calc/reactance.h"

namespace calc {
namespace {

// The extended value nearest to 2π, 6.28318530717958647703.
constexpr Extended kTwoPi = Extended::FromBits(0x4001, 0xC90FDAA22168C235ULL);

Extended TwoPiProduct(Extended frequency, Extended component) {
  return (kTwoPi * component) * frequency;
}

}  // namespace

Extended InductiveReactance(Extended frequency, Extended inductance) {
  return TwoPiProduct(frequency, inductance);
}

Extended CapacitiveReactance(Extended frequency, Extended capacitance) {
  // A zero frequency or capacitance, the other being finite, also ends in kDivisionByZero.
  return Extended::FromUint(1) / TwoPiProduct(frequency, capacitance);
}

}  // namespace calc
