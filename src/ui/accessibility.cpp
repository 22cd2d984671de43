/*
 * Tells screen readers and similar tools what the program's own window classes are.
 * UseWindowAccessibility registers Describe with Qt, which calls it with a class name and an
 * object when it needs an accessible interface. Describe picks TopLevelAccessible or
 * ComboBoxAccessible, or returns null so that Qt looks further. Both classes change a few answers
 * and leave the rest to QAccessibleWidget.
 */
#include "ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QMessageBox>
#include <QString>

#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/user_change_combo_box.h"

namespace window {

namespace {

// A top-level widget in the role it plays, modal while it is.
class TopLevelAccessible : public QAccessibleWidget {
 public:
  TopLevelAccessible(QWidget* widget, QAccessible::Role role)
      : QAccessibleWidget(widget, role) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // Read at each query, so the flag follows a window whose modality changes.
    if (widget()->windowModality() != Qt::NonModal) state.modal = true;
    return state;
  }

  QString text(QAccessible::Text t) const override {
    // A message box's text is its value, as Qt gives it for an alert.
    if (t == QAccessible::Value) {
      if (const auto* box = qobject_cast<const QMessageBox*>(widget())) {
        return box->text();
      }
    }
    return QAccessibleWidget::text(t);
  }
};

// The multiplier box: named by its accessible name, its text as its value;
// its children are the list (0) and the edit part (1), as in Qt's own
// description of a combo box.
class ComboBoxAccessible : public QAccessibleWidget {
 public:
  explicit ComboBoxAccessible(UserChangeComboBox* box)
      : QAccessibleWidget(box, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return box()->accessibleName();
      case QAccessible::Value:
        // Needs an editable box: QComboBox::lineEdit() is null otherwise.
        return box()->lineEdit()->text();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  int childCount() const override { return 2; }

  QAccessibleInterface* child(int index) const override {
    switch (index) {
      case 0:
        return QAccessible::queryAccessibleInterface(box()->view());
      case 1:
        return QAccessible::queryAccessibleInterface(box()->lineEdit());
      default:
        return nullptr;
    }
  }

  // Has to stay the inverse of child(): list 0, edit part 1. The underlying objects are compared,
  // so it does not matter which interface instance is passed.
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    if (child->object() == box()->view()) return 0;
    if (child->object() == box()->lineEdit()) return 1;
    return -1;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action == showMenuAction()) {
      // The action is a toggle: with the list already open it closes it.
      if (box()->view()->isVisible()) {
        box()->hidePopup();
      } else {
        box()->showPopup();
      }
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  UserChangeComboBox* box() const {
    return static_cast<UserChangeComboBox*>(widget());
  }
};

// Qt asks with the name of the object's class and then with those of its base classes, so a
// subclass is recognised too. The returned interface passes into Qt's ownership.
QAccessibleInterface* Describe(const QString& class_name, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (class_name == QLatin1String(MainWindow::staticMetaObject.className())) {
    return new TopLevelAccessible(widget, QAccessible::Window);
  }
  if (class_name ==
      QLatin1String(PlainMessageBox::staticMetaObject.className())) {
    return new TopLevelAccessible(widget, QAccessible::Dialog);
  }
  if (class_name ==
      QLatin1String(CriticalMessageBox::staticMetaObject.className())) {
    return new TopLevelAccessible(widget, QAccessible::AlertMessage);
  }
  if (class_name ==
      QLatin1String(UserChangeComboBox::staticMetaObject.className())) {
    // The matched name vouches for the type, so no checked cast is needed.
    return new ComboBoxAccessible(static_cast<UserChangeComboBox*>(widget));
  }
  return nullptr;
}

}  // namespace

// The first call installs the factory while initialising the static; later calls find it
// initialised and do nothing. Qt keeps interfaces it has already created, so the call belongs
// before the windows are first queried.
void UseWindowAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&Describe);
    return true;
  }();
  (void)installed;
}

}  // namespace window
