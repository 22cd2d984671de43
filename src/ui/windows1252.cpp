/*
 * Hands the text to the form code's converter as UTF-8.
 */
#include "ui/windows1252.h"

#include "form/window_behaviour.h"

namespace window {

std::string ToWindows1252(const QString& text) {
  return form::ToWindows1252(text.toStdString());
}

}  // namespace window
