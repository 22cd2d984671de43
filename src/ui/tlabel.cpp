#include "ui/tlabel.h"

#include <QAccessible>
#include <QEvent>

namespace window {

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
  setAutoFillBackground(true);
  setWordWrap(false);
  setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const QString& caption) {
  setText(caption);
  FitToText();
  // The caption names the label's buddy; a screen reader that has read the
  // old name learns of the new one.
  if (buddy() != nullptr) {
    QAccessibleEvent event(buddy(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

bool TLabel::event(QEvent* event) {
  const bool handled = QLabel::event(event);
  if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange) {
    FitToText();
  }
  return handled;
}

void TLabel::FitToText() { adjustSize(); }

}  // namespace window
