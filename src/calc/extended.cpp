#include "calc/extended.h"

#include <cfenv>
#include <cstdint>

namespace calc {

const char* FloatError::what() const noexcept {
  switch (fault_) {
    case FloatFault::kInvalidOperation:
      return "Ungültige Gleitkommaoperation";
    case FloatFault::kDivisionByZero:
      return "Gleitkommadivision durch Null";
    case FloatFault::kOverflow:
      return "Gleitkommaüberlauf";
  }
  return "";
}

void ResetFloatingPointUnit() noexcept {
  // 0x037F: all six exceptions masked, precision control 11 (64-bit
  // significand), rounding control 00 (to nearest, ties to even).
  const std::uint16_t control_word = 0x037F;
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(control_word));
  // The SSE unit keeps its own flags; clear them too so that no stale flag
  // outlives a fault.
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace calc
