// libFuzzer target: every operation of calc::Extended on operands taken as
// raw bits from the input must give the x87 unit's result bits, or the fault
// the unit flags; the throwing operators must agree with the outcomes. Each
// 20 bytes of input are one pair of operands (sign and exponent field in
// two bytes, then the significand in eight, little-endian); a shorter rest
// is padded with zeros. Only where long double is the x87 format.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "calc/extended.h"
#include "extended_operands.h"
#include "x87_reference.h"

#if !TRELVAND_HAVE_X87
#error "fuzz_extended compares with the x87 unit and builds only for x86"
#endif

namespace {

using calc::Extended;
using calc::extended_internal::Outcome;
namespace x87 = calc::x87;

[[noreturn]] void Fail(const char* operation, Extended a, Extended b) {
  std::fprintf(stderr, "%s differs from the x87 unit for %s, %s\n", operation,
               calc::testing::Hex(a).c_str(), calc::testing::Hex(b).c_str());
  __builtin_trap();
}

bool Agrees(const x87::Outcome& expected, const Outcome& ours) {
  const std::optional<calc::FloatFault> fault = x87::FaultOf(expected.status);
  if (fault) return ours.faulted && ours.fault == *fault;
  return !ours.faulted && calc::testing::SameBits(ours.value, expected.value);
}

// The operator throws exactly the outcome's fault, or returns its value.
template <typename Operator>
bool OperatorAgrees(const Outcome& ours, Operator op) {
  try {
    const Extended value = op();
    return !ours.faulted && calc::testing::SameBits(value, ours.value);
  } catch (const calc::FloatError& error) {
    return ours.faulted && error.fault() == ours.fault;
  }
}

void CheckPair(Extended a, Extended b) {
  using namespace calc::extended_internal;
  const Outcome product = TryMultiply(a, b);
  if (!Agrees(x87::Multiply(a, b), product) ||
      !OperatorAgrees(product, [&] { return a * b; })) {
    Fail("fmul", a, b);
  }
  const Outcome quotient = TryDivide(a, b);
  if (!Agrees(x87::Divide(a, b), quotient) ||
      !OperatorAgrees(quotient, [&] { return a / b; })) {
    Fail("fdiv", a, b);
  }
  const Outcome sum = TryAdd(a, b);
  if (!Agrees(x87::Add(a, b), sum) ||
      !OperatorAgrees(sum, [&] { return a + b; })) {
    Fail("fadd", a, b);
  }
  const Outcome rounded = TryRoundToIntegral(a);
  if (!Agrees(x87::RoundToIntegral(a), rounded) ||
      !OperatorAgrees(rounded, [&] { return calc::RoundToIntegral(a); })) {
    Fail("frndint", a, b);
  }
  if (!Agrees(x87::Negate(a), Outcome{-a})) Fail("fchs", a, b);

  const std::uint16_t status = x87::Compare(a, b);
  const int order = Order(a, b);
  if ((status & x87::kInvalid) != 0) {
    if (order != kUnordered) Fail("fcom", a, b);
    try {
      (void)(a < b);
      Fail("fcom (no throw)", a, b);
    } catch (const calc::FloatError& error) {
      if (error.fault() != calc::FloatFault::kInvalidOperation) {
        Fail("fcom (fault)", a, b);
      }
    }
  } else {
    const std::uint16_t codes = status & (x87::kC0 | x87::kC3);
    const int expected = codes == 0 ? 1 : codes == x87::kC0 ? -1 : 0;
    if (order != expected || (a < b) != (order < 0) ||
        (a == b) != (order == 0) || (a >= b) != (order >= 0)) {
      Fail("fcom", a, b);
    }
  }

  std::int64_t integer;
  const std::uint64_t bits = a.significand();
  std::memcpy(&integer, &bits, sizeof integer);
  if (!calc::testing::SameBits(Extended::FromInt(integer),
                               x87::FromInt(integer).value) ||
      !calc::testing::SameBits(Extended::FromUint(bits), x87::FromUint(bits))) {
    Fail("fild", a, b);
  }
}

Extended Operand(const std::uint8_t* bytes) {
  std::uint16_t sign_exponent;
  std::uint64_t significand;
  std::memcpy(&sign_exponent, bytes, 2);
  std::memcpy(&significand, bytes + 2, 8);
  return Extended::FromBits(sign_exponent, significand);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  constexpr std::size_t kPair = 20;
  for (std::size_t at = 0; at < size; at += kPair) {
    std::uint8_t pair[kPair] = {};
    std::memcpy(pair, data + at, size - at < kPair ? size - at : kPair);
    CheckPair(Operand(pair), Operand(pair + 10));
  }
  return 0;
}
