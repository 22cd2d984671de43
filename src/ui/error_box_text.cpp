/*
 * Converts between the form functions' UTF-8 std::string and the window's QString, so the wording
 * and the point rule stay in form.
 */
#include "ui/error_box_text.h"

#include "form/window_behaviour.h"

namespace window {

QString FaultMessage(calc::FloatFault fault) {
  return QString::fromStdString(form::FaultMessage(fault));
}

QString UnknownFailureMessage() {
  return QString::fromStdString(form::UnknownFailureMessage());
}

QString ErrorBoxText(const QString& message) {
  return QString::fromStdString(form::ErrorBoxText(message.toStdString()));
}

}  // namespace window
