#include "ui/tlabel.h"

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
