// libFuzzer target: any byte string must give a reading or an overflow from
// ReadValue; the readings of two texts (the input split at its first
// newline, as the frequency and the component field) must go through both
// reactance formulas and every display unit with no fault but the ones those
// operations name; and FormatFixed must write any 80-bit pattern without
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "calc/extended.h"
#include "calc/multiplier.h"
#include "calc/number_text.h"
#include "calc/reactance.h"
#include "calc/value_reader.h"

namespace {

// Names the broken rule on stderr, where libFuzzer's crash report shows it.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_calc: %s\n", what);
  __builtin_trap();
}

// A result text of FormatFixed: at most a sign, 37 integer digits, the point
// and the decimals, or one of the fixed forms, from these characters only.
void CheckText(const std::string& text) {
  if (text.empty() || text.size() > 120) Fail("length");
  for (char c : text) {
    if (!(c == '-' || c == '+' || c == '.' || c == ' ' || c == 'E' ||
          c == 'I' || c == 'n' || c == 'f' || c == 'N' || c == 'A' ||
          (c >= '0' && c <= '9'))) {
      Fail("character");
    }
  }
}

// The reading of one field; std::nullopt for a text the window turns away
// (rejected, zero) or one whose value overflows.
std::optional<calc::Extended> Read(std::string_view text) {
  try {
    const calc::ValueReading reading = calc::ReadValue(text);
    if (reading.rejected_at) {
      if (reading.value.sign_exponent() != 0 ||
          reading.value.significand() != 0) {
        Fail("rejected value");
      }
      if (*reading.rejected_at < 0 ||
          static_cast<std::size_t>(*reading.rejected_at) > text.size() + 1) {
        Fail("position");
      }
      return std::nullopt;
    }
    if (reading.value.IsZero()) return std::nullopt;  // underflowed to zero
    CheckText(calc::FormatFixed(reading.value, 12));
    CheckText(calc::FormatFixed(reading.value, 3));
    return reading.value;
  } catch (const calc::FloatError& error) {
    if (error.fault() != calc::FloatFault::kOverflow) Fail("reader fault");
    return std::nullopt;
  }
}

// What the window does with a reactance: the twelve-decimal text and the
// text of every item of the multiplier box, also the ones without a unit.
void Show(calc::Extended reactance) {
  CheckText(calc::FormatFixed(reactance, 12));
  for (int index = -1; index <= 5; ++index) {
    try {
      const std::optional<std::string> text =
          calc::MultiplierText(reactance, index);
      if (text.has_value() != (index >= 1 && index <= 4)) Fail("unit entry");
    } catch (const calc::FloatError& error) {
      // Only the division by the milli factor can leave the range.
      if (error.fault() != calc::FloatFault::kOverflow || index != 1) {
        Fail("multiplier fault");
      }
    }
  }
}

void Calculate(calc::Extended frequency, calc::Extended component) {
  const bool sign = frequency.IsNegative() != component.IsNegative();
  try {
    const calc::Extended xl = calc::InductiveReactance(frequency, component);
    if (xl.IsNegative() != sign) Fail("sign of XL");
    Show(xl);
  } catch (const calc::FloatError& error) {
    if (error.fault() != calc::FloatFault::kOverflow) Fail("XL fault");
  }
  try {
    const calc::Extended xc = calc::CapacitiveReactance(frequency, component);
    if (xc.IsNegative() != sign) Fail("sign of XC");
    Show(xc);
  } catch (const calc::FloatError& error) {
    // A product that underflowed to zero divides by zero.
    if (error.fault() == calc::FloatFault::kInvalidOperation) {
      Fail("XC fault");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<calc::Extended> whole = Read(text);

  // Without a newline both fields hold the whole text.
  const std::size_t newline = text.find('\n');
  std::optional<calc::Extended> frequency = whole, component = whole;
  if (newline != std::string_view::npos) {
    frequency = Read(text.substr(0, newline));
    component = Read(text.substr(newline + 1));
  }
  if (frequency && component) Calculate(*frequency, *component);

  // The first ten bytes as a raw extended pattern, the next as a count of
  // decimals.
  if (size >= 11) {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    std::memcpy(&significand, data, 8);
    std::memcpy(&sign_exponent, data + 8, 2);
    const int decimals = data[10] % 20;
    CheckText(
        calc::FormatFixed(calc::Extended::FromBits(sign_exponent, significand),
                          decimals == 0 ? 12 : decimals));
  }
  return 0;
}
