#include "ui/user_change_combo_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>
#include <limits>

namespace window {

UserChangeComboBox::UserChangeComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Qt completes typed text against the items and, on Enter, selects a
  // matching item or appends the text as a new one; the box does none of it.
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  // When editing finishes (Enter, or the focus leaving the box) Qt also
  // looks the text up among the items and selects a match; the box keeps
  // the typed text with no item selected.
  disconnect(lineEdit(), SIGNAL(editingFinished()), this, nullptr);
  setDuplicatesEnabled(true);
  // The edit part takes any text; Qt's default cuts it at 32767 characters.
  lineEdit()->setMaxLength(std::numeric_limits<int>::max());
  connect(this, &QComboBox::activated, this, &UserChangeComboBox::OnActivated);
  connect(lineEdit(), &QLineEdit::textEdited, this,
          &UserChangeComboBox::OnTextEdited);
  view()->installEventFilter(this);
}

void UserChangeComboBox::showPopup() {
  index_before_ = currentIndex();
  QComboBox::showPopup();
}

void UserChangeComboBox::keyPressEvent(QKeyEvent* event) {
  index_before_ = currentIndex();
  QComboBox::keyPressEvent(event);
}

void UserChangeComboBox::wheelEvent(QWheelEvent* event) {
  index_before_ = currentIndex();
  QComboBox::wheelEvent(event);
}

bool UserChangeComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress &&
      StepInOpenList(static_cast<QKeyEvent*>(event)->key())) {
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

// In the open list the arrow keys change the selected item at once, not only
// the highlight that Qt would move.
bool UserChangeComboBox::StepInOpenList(int key) {
  const int last = count() - 1;
  const int current = view()->currentIndex().row();
  int target;
  switch (key) {
    case Qt::Key_Up:
      target = current < 0 ? 0 : std::max(current - 1, 0);
      break;
    case Qt::Key_Down:
      target = current < 0 ? 0 : std::min(current + 1, last);
      break;
    case Qt::Key_Home:
    case Qt::Key_PageUp:
      target = 0;
      break;
    case Qt::Key_End:
    case Qt::Key_PageDown:
      target = last;
      break;
    default:
      return false;
  }
  if (last < 0) return true;
  view()->setCurrentIndex(
      model()->index(target, modelColumn(), rootModelIndex()));
  if (target != currentIndex()) {
    setCurrentIndex(target);
    index_before_ = target;
    emit UserChanged();
  }
  return true;
}

void UserChangeComboBox::OnActivated(int index) {
  if (index == index_before_) return;
  index_before_ = index;
  emit UserChanged();
}

void UserChangeComboBox::OnTextEdited() {
  if (currentIndex() != -1) {
    // Unselecting the item clears the edit part; put the text back as the
    // user left it.
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    setCurrentIndex(-1);
    edit->setText(text);
    edit->setCursorPosition(cursor);
  }
  index_before_ = -1;
  emit UserChanged();
}

}  // namespace window
