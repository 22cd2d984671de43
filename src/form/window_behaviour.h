// What the calculator's window does, without a toolkit: the start values of
// its fields, what a press of a "CALC" button and a change of the unit box
// do to them, and which boxes they open, in which order. The Qt window and
// the web page both show what this says; neither decides anything itself.
//
// Texts go in and come out in UTF-8. The number reader works on the 8-bit
// Windows-1252 text of what the user typed (form/windows1252.h), so an
// error position counts characters as the user sees them.
#ifndef TRELVAND_FORM_WINDOW_BEHAVIOUR_H_
#define TRELVAND_FORM_WINDOW_BEHAVIOUR_H_

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/extended.h"

namespace form {

// The fields' texts and the unit box's choice when the window opens: the
// result of the initial inputs (XC of 100u at 50 Hz) as a fixed text, while
// the reactance is +0 until the first calculation.
struct StartValues {
  std::string frequency;       // "50"
  std::string component;       // "100u"
  std::string result;          // "31.831 Ohm"
  std::string result_caption;  // "Trelvand XC:"
  int unit_index;              // 2, "Ohm"; chosen by the program, so no
                               // change of the box follows from it
};
StartValues Start();

// The unit box's items, in the order of their indexes:
// "[OFF]", "mOhm", "Ohm", "KOhm", "MOhm".
std::vector<std::string> UnitItems();

// One thing the window does, in the order a handler does them. A view
// carries the steps out one after the other; a box step waits until the
// user has closed the box before the next step runs.
struct Step {
  enum class Kind {
    kMessageBox,        // the plain message box, text as it stands
    kSetResult,         // the result field's new text
    kSetResultCaption,  // the result label's new caption
    kErrorBox,          // the error box for a fault; its text has its point
  };
  Kind kind;
  std::string text;

  bool operator==(const Step& other) const {
    return kind == other.kind && text == other.text;
  }
};

enum class Reactance { kInductive, kCapacitive };

// The window's state (the last reactance) and its handlers.
class WindowBehaviour {
 public:
  // A press of one of the "CALC" buttons, with the texts of the frequency
  // and the component field and the unit box's item index as they are at
  // that moment (-1 when the box reports no item):
  //   each unusable text gives a message box
  //     "Error, invalid input data [POSITION] !" (frequency first), and
  //     then the result "Error", and the reactance stays;
  //   otherwise the reactance is computed and kept, the result becomes its
  //     twelve-decimal text, then its text in the chosen unit (none for
  //     "[OFF]" or -1), and the caption "Trelvand XL:" or "Trelvand XC:".
  // An arithmetic fault ends the press where it happens with an error box
  // ("Gleitkommaüberlauf." and the like); the steps before it stand, and so
  // does a reactance already computed.
  //   ("50", "100u", 2, XC) -> result "31.830988618379",
  //                            result "31.831 Ohm", caption "Trelvand XC:"
  std::vector<Step> Calculate(Reactance kind, std::string_view frequency,
                              std::string_view component, int unit_index);

  // A change of the unit box by the user, with its item index as it reads
  // then: the result in that unit from the kept reactance, or nothing for
  // "[OFF]" and -1; an overflow (a huge reactance in "mOhm") is an error
  // box instead.
  std::vector<Step> ChangeUnit(int unit_index) const;

  // The last computed reactance in ohms; +0 until the first calculation.
  calc::Extended reactance() const { return reactance_; }

 private:
  calc::Extended reactance_;
};

// The German message for an arithmetic fault, without a closing point:
//   kInvalidOperation -> "Ungültige Gleitkommaoperation"
//   kDivisionByZero   -> "Gleitkommadivision durch Null"
//   kOverflow         -> "Gleitkommaüberlauf"
std::string FaultMessage(calc::FloatFault fault);

// The message for a failure that is no arithmetic fault (none is known):
// "Unbekannter Fehler".
std::string UnknownFailureMessage();

// The text of the error box: the message with a point appended, unless it
// is empty or ends in a character whose code is the point's or lower (a
// blank, "!", ",", "-", ")" and the like).
//   "Gleitkommaüberlauf" -> "Gleitkommaüberlauf."     "a!" -> "a!"
std::string ErrorBoxText(std::string_view message);

// Runs `handler`, as the window's event loop runs a handler: the text of
// the one error box that reports a failure escaping it (its message, or
// UnknownFailureMessage() for one that is no std::exception, as
// ErrorBoxText makes it), or nothing when it returns. The arithmetic faults
// the behaviour reports itself, as error box steps.
template <typename Handler>
std::optional<std::string> FailureBoxText(Handler&& handler) {
  std::string message;
  try {
    std::forward<Handler>(handler)();
    return std::nullopt;
  } catch (const std::exception& error) {
    message = error.what();
  } catch (...) {
    message = UnknownFailureMessage();
  }
  return ErrorBoxText(message);
}

}  // namespace form

#endif  // TRELVAND_FORM_WINDOW_BEHAVIOUR_H_
