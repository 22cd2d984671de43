#include "box_watch.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "ui/message_box.h"

namespace {

QString IconName(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::NoIcon:
      return QStringLiteral("no icon");
    case QMessageBox::Information:
      return QStringLiteral("information icon");
    case QMessageBox::Warning:
      return QStringLiteral("warning icon");
    case QMessageBox::Critical:
      return QStringLiteral("critical icon");
    case QMessageBox::Question:
      return QStringLiteral("question icon");
  }
  return QStringLiteral("unknown icon");
}

QString ButtonTexts(const QWidget* box) {
  QStringList texts;
  for (const QPushButton* button : box->findChildren<QPushButton*>()) {
    texts << button->text().remove(QLatin1Char('&'));
  }
  return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QPushButton* DefaultButton(QWidget* box) {
  for (QPushButton* button : box->findChildren<QPushButton*>()) {
    if (button->isDefault()) return button;
  }
  return nullptr;
}

}  // namespace

QString DescribeBox(QWidget* box) {
  QString kind;
  QString icon;
  QString text;
  if (auto* message_box = qobject_cast<QMessageBox*>(box)) {
    kind = message_box->objectName().isEmpty() ? QStringLiteral("QMessageBox")
                                               : message_box->objectName();
    icon = IconName(message_box->icon());
    text = message_box->text();
  } else if (qobject_cast<window::PlainMessageBox*>(box) != nullptr) {
    kind = QStringLiteral("PlainMessageBox");
    bool has_picture = false;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) has_picture = true;
    }
    icon = has_picture ? QStringLiteral("an icon") : QStringLiteral("no icon");
    const auto* label = box->findChild<QLabel*>(QStringLiteral("MessageText"));
    text =
        label != nullptr ? label->text() : QStringLiteral("(no MessageText)");
  } else {
    kind = QString::fromLatin1(box->metaObject()->className());
    icon = QStringLiteral("?");
  }
  return kind + QStringLiteral(", ") + icon + QStringLiteral(", \"") +
         box->windowTitle() + QStringLiteral("\", ") + ButtonTexts(box) +
         QStringLiteral(": ") + text;
}

BoxWatch::BoxWatch() : closer_(&BoxWatch::ClickDefaultButton) {
  timer_.setInterval(10);
  timer_.callOnTimeout([this] { Poll(); });
  timer_.start();
}

void BoxWatch::CloseWith(Closer closer) { closer_ = std::move(closer); }

QStringList BoxWatch::Take() {
  QStringList seen;
  seen.swap(seen_);
  return seen;
}

void BoxWatch::ClickDefaultButton(QWidget* box) {
  if (QPushButton* button = DefaultButton(box)) button->click();
}

void BoxWatch::Poll() {
  QWidget* box = QApplication::activeModalWidget();
  if (box == nullptr || !box->isVisible()) {
    if (QWidget* active = QApplication::activeWindow()) last_active_ = active;
    return;
  }
  if (handling_.contains(box)) return;
  // Like a user, wait until the box has come up and is active; a box that
  // never becomes active is acted on after half a second all the same.
  if (QApplication::activeWindow() != box && ++waited_ < 50) return;
  waited_ = 0;
  QWidget* owner = box->parentWidget() != nullptr
                       ? box->parentWidget()->window()
                       : last_active_.data();
  const qsizetype slot = seen_.size();
  seen_ << DescribeBox(box);
  handling_ << box;
  // The closer runs from a timer of its own: a timer does not fire again
  // while its handler runs, and a box that the closer brings up must still
  // be seen by this one.
  QTimer::singleShot(
      0, &timer_,
      [this, box, guard = QPointer<QWidget>(box),
       owner = QPointer<QWidget>(owner), slot] {
        if (guard != nullptr) closer_(box);
        if (guard != nullptr && guard->isVisible()) {
          seen_[slot] += QStringLiteral(" (stayed open)");
          if (auto* dialog = qobject_cast<QDialog*>(guard.data())) {
            dialog->done(QDialog::Rejected);
          } else {
            guard->close();
          }
        }
        handling_.removeOne(box);
        // A window manager gives the activation back to the
        // window that had it; the offscreen platform has none.
        if (owner != nullptr && owner->isVisible()) {
          owner->activateWindow();
        }
      });
}
