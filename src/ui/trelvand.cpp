// The program entry: the application object with its title and icon, the
// main window, and the event loop until the window is closed.
#include <QApplication>
#include <QFont>

#include "icons/application_icon.h"
#include "ui/application_title.h"
#include "ui/unit3.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  const QString title =
      window::ApplicationTitle(QApplication::applicationFilePath());
  // The title names the program towards the desktop (the taskbar entry's
  // class); the windows keep their own captions, so no display name is set.
  QApplication::setApplicationName(title);
  QApplication::setApplicationVersion(QStringLiteral(TRELVAND_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(TRELVAND_APP_ID));
  QApplication::setWindowIcon(icons::ApplicationIcon());
  // The controls are drawn by the same style whatever the desktop asks for;
  // the window and its boxes set their colours themselves.
  QApplication::setStyle(QStringLiteral("Fusion"));
  // The message font of both boxes, the same on every machine.
  QFont message_font(QStringLiteral("DejaVu Sans"));
  message_font.setPixelSize(12);
  QApplication::setFont(message_font);

  window::TForm1 Form1(title);
  Form1.show();
  return QApplication::exec();
}
