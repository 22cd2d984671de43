#include "calc/reactance.h"

#include "calc/checked_ops.h"
#include "calc/extended_bits.h"

namespace calc {
namespace {

// The extended value nearest to 2π, 6.28318530717958647703.
constexpr Extended kTwoPi = MakeExtended(0x4001, 0xC90FDAA22168C235ULL);

Extended TwoPiProduct(Extended frequency, Extended component) {
  return CheckedMultiply(CheckedMultiply(kTwoPi, component), frequency);
}

}  // namespace

Extended InductiveReactance(Extended frequency, Extended inductance) {
  return TwoPiProduct(frequency, inductance);
}

Extended CapacitiveReactance(Extended frequency, Extended capacitance) {
  return CheckedDivide(1, TwoPiProduct(frequency, capacitance));
}

}  // namespace calc
