// The text of the error box in which the window reports a fault that
// escaped one of its handlers.
#ifndef TRELVAND_UI_ERROR_BOX_TEXT_H_
#define TRELVAND_UI_ERROR_BOX_TEXT_H_

#include <QString>

#include "calc/extended.h"

namespace window {

// The German message for an arithmetic fault, without a closing point:
//   kInvalidOperation -> "Ungültige Gleitkommaoperation"
//   kDivisionByZero   -> "Gleitkommadivision durch Null"
//   kOverflow         -> "Gleitkommaüberlauf"
QString FaultMessage(calc::FloatFault fault);

// The message for a failure that is no arithmetic fault (none is known):
// "Unbekannter Fehler".
QString UnknownFailureMessage();

// The text of the error box: the fault's message with a point appended,
// unless it is empty or ends in a character whose code is the point's or
// lower (a blank, "!", ",", "-", ")" and the like).
//   "Gleitkommaüberlauf" -> "Gleitkommaüberlauf."     "a!" -> "a!"
QString ErrorBoxText(const QString& message);

}  // namespace window

#endif  // TRELVAND_UI_ERROR_BOX_TEXT_H_
