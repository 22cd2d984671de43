// libFuzzer target: any byte string must give a reading or a FloatError from
// ReadValue, the same as the full reader alone gives (bits, position, fault),
// and FormatFixed must write any 80-bit pattern without fault.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/extended.h"
#include "calc/extended_bits.h"
#include "calc/number_text.h"
#include "calc/value_reader.h"
#include "calc/value_reader_internal.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  __builtin_trap();
  (void)what;
}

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

// What a reader makes of the text, as bytes that can be compared.
std::string Outcome(calc::ValueReading (*read)(std::string_view),
                    std::string_view text) {
  try {
    const calc::ValueReading reading = read(text);
    const calc::ExtendedBits bits = calc::BitsOf(reading.value);
    std::string outcome(reinterpret_cast<const char*>(&bits.significand), 8);
    outcome.append(reinterpret_cast<const char*>(&bits.sign_exponent), 2);
    return outcome + std::to_string(reading.rejected_at.value_or(-1));
  } catch (const calc::FloatError& error) {
    calc::ResetFloatingPointUnit();
    return error.what();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  calc::ResetFloatingPointUnit();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const calc::ValueReading reading = calc::ReadValue(text);
    if (reading.rejected_at && reading.value != 0) Fail("rejected value");
    if (reading.rejected_at &&
        (*reading.rejected_at < 0 ||
         static_cast<std::size_t>(*reading.rejected_at) > size + 1)) {
      Fail("position");
    }
    CheckText(calc::FormatFixed(reading.value, 12));
    CheckText(calc::FormatFixed(reading.value, 3));
  } catch (const calc::FloatError& error) {
    if (error.fault() != calc::FloatFault::kOverflow) Fail("fault kind");
    calc::ResetFloatingPointUnit();
  }

  if (Outcome(calc::ReadValue, text) !=
      Outcome(calc::internal::ReadValueFully, text)) {
    Fail("the fast path and the full reader disagree");
  }

  // The first ten bytes as a raw extended pattern, the next as a count of
  // decimals.
  if (size >= 11) {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    std::memcpy(&significand, data, 8);
    std::memcpy(&sign_exponent, data + 8, 2);
    const int decimals = data[10] % 20;
    CheckText(calc::FormatFixed(calc::FromBits(sign_exponent, significand),
                                decimals == 0 ? 12 : decimals));
  }
  return 0;
}
