// The 80-bit extended real that every value of the calculator is held in,
// the arithmetic faults that abandon a calculation, and the state the
// floating-point unit must be in while the calculator computes.
#ifndef TRELVAND_CALC_EXTENDED_H_
#define TRELVAND_CALC_EXTENDED_H_

#include <exception>
#include <limits>

namespace calc {

// The calculator's real numbers: the x87 80-bit format with a 64-bit
// significand (explicit integer bit), 15-bit exponent and bias 16383.
using Extended = long double;

static_assert(
    std::numeric_limits<Extended>::digits == 64 &&
        std::numeric_limits<Extended>::max_exponent == 16384 &&
        std::numeric_limits<Extended>::is_iec559,
    "Trelvand needs long double to be the x87 80-bit extended "
    "format (64-bit significand); build it for x86 with GCC or Clang");

// The faults that end a calculation. Underflow, denormal operands and
// inexact results are never faults.
enum class FloatFault { kInvalidOperation, kDivisionByZero, kOverflow };

// Thrown by a checked operation right after the one operation whose result
// was invalid, a division by zero or too large for the extended range.
// what() is the German message in UTF-8, without a closing point:
//   kInvalidOperation -> "Ungültige Gleitkommaoperation"
//   kDivisionByZero   -> "Gleitkommadivision durch Null"
//   kOverflow         -> "Gleitkommaüberlauf"
class FloatError : public std::exception {
 public:
  explicit FloatError(FloatFault fault) noexcept : fault_(fault) {}
  FloatFault fault() const noexcept { return fault_; }
  const char* what() const noexcept override;

 private:
  FloatFault fault_;
};

// Puts the x87 unit into the calculator's state: 64-bit precision, round to
// nearest with ties to even, every exception masked (faults are detected
// from the status flags, never trapped), and all status flags cleared.
// Called at start-up and after every fault.
void ResetFloatingPointUnit() noexcept;

}  // namespace calc

#endif  // TRELVAND_CALC_EXTENDED_H_
