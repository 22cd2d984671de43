#include "ui/self_sizing_label.h"

#include <QAccessible>
#include <QEvent>

namespace window {

SelfSizingLabel::SelfSizingLabel(QWidget* parent) : QLabel(parent) {
  setAutoFillBackground(true);
  setWordWrap(false);
  setTextFormat(Qt::PlainText);
}

void SelfSizingLabel::SetCaption(const QString& caption) {
  setText(caption);
  FitToText();
  // The caption names the label's buddy; a screen reader that has read the
  // old name learns of the new one.
  if (buddy() != nullptr) {
    QAccessibleEvent event(buddy(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

bool SelfSizingLabel::event(QEvent* event) {
  const bool handled = QLabel::event(event);
  if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange) {
    FitToText();
  }
  return handled;
}

void SelfSizingLabel::FitToText() { adjustSize(); }

}  // namespace window
