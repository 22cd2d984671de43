#include "ui/error_box_text.h"

namespace window {

QString FaultMessage(calc::FloatFault fault) {
  switch (fault) {
    case calc::FloatFault::kInvalidOperation:
      return QStringLiteral("Ungültige Gleitkommaoperation");
    case calc::FloatFault::kDivisionByZero:
      return QStringLiteral("Gleitkommadivision durch Null");
    case calc::FloatFault::kOverflow:
      return QStringLiteral("Gleitkommaüberlauf");
  }
  // A kind added to the core without a text here still gets a report.
  return UnknownFailureMessage();
}

QString UnknownFailureMessage() { return QStringLiteral("Unbekannter Fehler"); }

QString ErrorBoxText(const QString& message) {
  if (message.isEmpty() || message.back() <= QLatin1Char('.')) return message;
  return message + QLatin1Char('.');
}

}  // namespace window
