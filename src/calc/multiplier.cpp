/*
 * Divides a reactance by a table entry's divisor and appends its unit; the unit names come from
 * the same table, so both keep one order.
 */
#include "calc/multiplier.h"

#include <array>
#include <cassert>
#include <string_view>

#include "calc/number_text.h"
#include "calc/unit_prefixes.h"

namespace calc {
namespace {

struct DisplayUnit {
  Extended divisor;
  const char* text;
};

// Indexed by item index - 1: "[OFF]" has no entry.
constexpr std::array<DisplayUnit, 4> kDisplayUnits = {{
    {kMilli, "mOhm"},
    {Extended::FromUint(1), "Ohm"},
    {kKilo, "KOhm"},
    {kMega, "MOhm"},
}};

// Moving "Ohm" within the table without changing kOhmItemIndex stops the build.
static_assert(std::string_view(kDisplayUnits[kOhmItemIndex - 1].text) == "Ohm");

}  // namespace

std::optional<std::string> MultiplierText(Extended reactance, int item_index) {
  // Index 0 minus 1, cast to std::size_t, would land far past the table.
  if (item_index < 1 || item_index > static_cast<int>(kDisplayUnits.size())) {
    return std::nullopt;
  }
  const DisplayUnit& unit =
      kDisplayUnits[static_cast<std::size_t>(item_index - 1)];
  // 1500 at index 3 is divided by 1000 and becomes "1.500 KOhm".
  std::string text = FormatFixed(reactance / unit.divisor, 3);
  text += ' ';
  text += unit.text;
  return text;
}

std::vector<std::string> DisplayUnitNames() {
  std::vector<std::string> names;
  for (const DisplayUnit& unit : kDisplayUnits) names.emplace_back(unit.text);
  return names;
}

}  // namespace calc
