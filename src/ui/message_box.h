// The program's two modal boxes: the message box for unusable input and the
// error box for arithmetic faults.
#ifndef TRELVAND_UI_MESSAGE_BOX_H_
#define TRELVAND_UI_MESSAGE_BOX_H_

#include <QDialog>
#include <QMessageBox>
#include <QString>

class QLabel;
class QPushButton;

namespace window {

// A modal dialog captioned with the application title, without icon: the
// text, left-aligned and wrapped at half the screen width, above one "OK"
// button that is both default and cancel (Enter, Escape, Space, a click and
// the title bar's close button close it). Centred on the screen; Ctrl+C
// copies the text. Its measures follow from its font: with w the average
// width of the letters A-Z and a-z and h their height, margins of 2w at the
// sides and h above and below, 1.25h between text and button, a button
// 1.75h high and max(12.5w, caption + 8) wide.
class PlainMessageBox : public QDialog {
  Q_OBJECT

 public:
  PlainMessageBox(QWidget* parent, const QString& title, const QString& text);

  // Shows the box and returns when the user has closed it.
  static void Show(QWidget* parent, const QString& title, const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* text_;
  QPushButton* ok_;
};

// The system-style message box with the critical icon and one OK button, in
// which a fault that escaped a handler is reported: modal to every window of
// the program and centred on the screen of the active window; Ctrl+C copies
// the text.
class CriticalMessageBox : public QMessageBox {
  Q_OBJECT

 public:
  CriticalMessageBox(QWidget* parent, const QString& title,
                     const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

// Shows the error box and returns when the user has closed it.
void ShowErrorBox(QWidget* parent, const QString& title, const QString& text);

}  // namespace window

#endif  // TRELVAND_UI_MESSAGE_BOX_H_
