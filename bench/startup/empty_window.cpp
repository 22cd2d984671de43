// The yardstick for Trelvand's start: an empty Qt Widgets window of the same
// client size and place, with nothing in it but its default background.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Empty"));
  window.setFixedSize(867, 443);
  window.move(143, 131);
  window.show();
  return QApplication::exec();
}
