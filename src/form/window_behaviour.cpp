#include "form/window_behaviour.h"

#include <optional>

#include "calc/multiplier.h"
#include "calc/number_text.h"
#include "calc/reactance.h"
#include "calc/value_reader.h"
#include "form/windows1252.h"

namespace form {

namespace {

const char kInvalidInputStart[] = "Error, invalid input data [";
const char kInvalidInputEnd[] = "] !";
const char kError[] = "Error";
const char kInductiveCaption[] = "Trelvand XL:";
const char kCapacitiveCaption[] = "Trelvand XC:";
const char kOffItem[] = "[OFF]";

// The value of a field's text, or 0 after a message box step for a text
// that cannot be used.
calc::Extended ReadField(std::string_view text, std::vector<Step>* steps) {
  const calc::ValueReading reading = calc::ReadValue(ToWindows1252(text));
  if (!reading.rejected_at) return reading.value;
  steps->push_back({Step::Kind::kMessageBox,
                    kInvalidInputStart + std::to_string(*reading.rejected_at) +
                        kInvalidInputEnd});
  return calc::Extended();
}

// The result in the chosen unit from `reactance`, unless the box shows
// "[OFF]" or no item.
void AddResultInUnit(calc::Extended reactance, int unit_index,
                     std::vector<Step>* steps) {
  std::optional<std::string> text = calc::MultiplierText(reactance, unit_index);
  if (text) steps->push_back({Step::Kind::kSetResult, std::move(*text)});
}

void AddErrorBox(const calc::FloatError& error, std::vector<Step>* steps) {
  steps->push_back(
      {Step::Kind::kErrorBox, ErrorBoxText(FaultMessage(error.fault()))});
}

}  // namespace

StartValues Start() {
  return {"50", "100u", "31.831 Ohm", kCapacitiveCaption, calc::kOhmItemIndex};
}

std::vector<std::string> UnitItems() {
  std::vector<std::string> items{kOffItem};
  for (std::string& unit : calc::DisplayUnitNames()) {
    items.push_back(std::move(unit));
  }
  return items;
}

std::vector<Step> WindowBehaviour::Calculate(Reactance kind,
                                             std::string_view frequency_text,
                                             std::string_view component_text,
                                             int unit_index) {
  std::vector<Step> steps;
  try {
    const calc::Extended frequency = ReadField(frequency_text, &steps);
    const calc::Extended component = ReadField(component_text, &steps);
    if (frequency.IsZero() || component.IsZero()) {
      steps.push_back({Step::Kind::kSetResult, kError});
      return steps;
    }
    reactance_ = kind == Reactance::kInductive
                     ? calc::InductiveReactance(frequency, component)
                     : calc::CapacitiveReactance(frequency, component);
    steps.push_back(
        {Step::Kind::kSetResult, calc::FormatFixed(reactance_, 12)});
    AddResultInUnit(reactance_, unit_index, &steps);
    steps.push_back({Step::Kind::kSetResultCaption,
                     kind == Reactance::kInductive ? kInductiveCaption
                                                   : kCapacitiveCaption});
  } catch (const calc::FloatError& error) {
    // The press ends where the fault happened; what came before stands.
    AddErrorBox(error, &steps);
  }
  return steps;
}

std::vector<Step> WindowBehaviour::ChangeUnit(int unit_index) const {
  std::vector<Step> steps;
  try {
    AddResultInUnit(reactance_, unit_index, &steps);
  } catch (const calc::FloatError& error) {
    AddErrorBox(error, &steps);
  }
  return steps;
}

std::string FaultMessage(calc::FloatFault fault) {
  switch (fault) {
    case calc::FloatFault::kInvalidOperation:
      return "Ungültige Gleitkommaoperation";
    case calc::FloatFault::kDivisionByZero:
      return "Gleitkommadivision durch Null";
    case calc::FloatFault::kOverflow:
      return "Gleitkommaüberlauf";
  }
  // A kind added to the core without a text here still gets a report.
  return UnknownFailureMessage();
}

std::string UnknownFailureMessage() { return "Unbekannter Fehler"; }

std::string ErrorBoxText(std::string_view message) {
  // Every byte of a multi-byte UTF-8 character is above the point, as the
  // character itself is.
  if (message.empty() || static_cast<unsigned char>(message.back()) <= '.') {
    return std::string(message);
  }
  return std::string(message) + '.';
}

}  // namespace form
