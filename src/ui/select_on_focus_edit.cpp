#include "ui/select_on_focus_edit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <limits>

namespace window {

SelectOnFocusEdit::SelectOnFocusEdit(QWidget* parent) : QLineEdit(parent) {
  // No length limit; Qt's default cuts a text at 32767 characters.
  setMaxLength(std::numeric_limits<int>::max());
}

bool SelectOnFocusEdit::event(QEvent* event) {
  const bool handled = QLineEdit::event(event);
  // The font is final once the style sheet has polished the widget.
  if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange) {
    FitHeightToFont();
  }
  return handled;
}

void SelectOnFocusEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
      selectAll();
      break;
    default:
      // A click places the caret; a window that becomes active again, or a
      // closed popup, gives the focus back with the selection it had.
      break;
  }
}

void SelectOnFocusEdit::FitHeightToFont() {
  const int height = fontMetrics().height() + 8;
  if (this->height() != height) resize(width(), height);
}

}  // namespace window
