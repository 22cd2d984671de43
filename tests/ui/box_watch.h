// Closes the modal boxes that a test brings up, the way a user would, and
// remembers what each of them showed.  It polls for the active modal widget
// from a timer, which keeps firing inside the box's own event loop, so a box
// that no test expects is closed too and shows up in Take() instead of
// hanging the suite.  A box that is still open after its closer ran is
// closed by force and marked " (stayed open)".  After a box has closed, the
// window that was active before is asked to become active again, as a
// window manager would.
#ifndef TRELVAND_TESTS_UI_BOX_WATCH_H_
#define TRELVAND_TESTS_UI_BOX_WATCH_H_

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

// One line per box: its kind, icon, caption, buttons and text, e.g.
//   PlainMessageBox, no icon, "Abc", [OK]: Error, invalid input data [1] !
//   ErrorBox, critical icon, "Abc", [OK]: Gleitkommaüberlauf.
QString DescribeBox(QWidget* box);

class BoxWatch {
 public:
  using Closer = std::function<void(QWidget* box)>;

  BoxWatch();
  BoxWatch(const BoxWatch&) = delete;
  BoxWatch& operator=(const BoxWatch&) = delete;

  // How the boxes from now on are closed; the default clicks the box's
  // default button.
  void CloseWith(Closer closer);
  // The boxes seen since the last call, in the order they came up.
  QStringList Take();

  static void ClickDefaultButton(QWidget* box);

 private:
  void Poll();

  QTimer timer_;
  Closer closer_;
  QStringList seen_;
  QPointer<QWidget> last_active_;
  QList<QWidget*> handling_;
  int waited_ = 0;
};

#endif  // TRELVAND_TESTS_UI_BOX_WATCH_H_
