// The program entry: its command line, the application object with its
// title and icon, the main window, and the event loop until the window is
// closed.
#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include "app/application_title.h"
#include "app/command_line.h"
#include "app/command_line_answer.h"
#include "app/display_failure.h"
#include "icons/application_icon.h"
#include "ui/accessibility.h"
#include "ui/fixed_look.h"
#include "ui/main_window.h"

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char* argv[]) {
#ifdef _WIN32
  // A DLL that the program or Qt loads by name comes from the program's
  // folder or the system's, never from the current folder or the PATH: a
  // DLL lying beside a downloaded program is not taken for Windows' own.
  // (The DLLs it imports were found before this, in its folder first.)
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR |
                           LOAD_LIBRARY_SEARCH_SYSTEM32);
#endif
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // The command as typed, for messages: "trelvand" or "Trelvand"; the
  // caption of a Windows program's box with the answer.
  const QString command = argc > 0
                              ? QFileInfo(arguments.constFirst()).fileName()
                              : QStringLiteral("trelvand");
  const QString caption = app::ApplicationTitle(command);

  // The command line is answered before any application object exists,
  // since Qt's GUI application needs a display.
  const app::CommandLine line = app::ReadCommandLine(arguments);
  switch (line.request) {
    case app::CommandLine::Request::kHelp: {
      // The usage line names the program file as it was started.
      const QCoreApplication application(argc, argv);
      app::Answer(app::AnswerKind::kInformation, app::UsageText(), caption);
      return 0;
    }
    case app::CommandLine::Request::kVersion:
      app::Answer(
          app::AnswerKind::kInformation,
          QStringLiteral("Trelvand %1\n").arg(QLatin1String(TRELVAND_VERSION)),
          caption);
      return 0;
    case app::CommandLine::Request::kRefused:
      app::Answer(app::AnswerKind::kError,
                  app::RefusalLine(command, line.error), caption);
      return 2;
    case app::CommandLine::Request::kWindow:
      break;
  }

  app::BeginOpeningDisplay(command);
  QApplication application(argc, argv);
  app::EndOpeningDisplay();
  // What Qt has left is known to neither: a Qt option that this platform
  // does not take.
  const QString leftover = app::LeftoverError(QCoreApplication::arguments());
  if (!leftover.isEmpty()) {
    app::Answer(app::AnswerKind::kError, app::RefusalLine(command, leftover),
                caption);
    return 2;
  }

  // The program file with links resolved: started as the command trelvand,
  // a link, the program is still Trelvand.
  const QString title =
      app::ApplicationTitle(QApplication::applicationFilePath());
  // The title names the program towards the desktop (the taskbar entry's
  // class); the windows keep their own captions, so no display name is set.
  QApplication::setApplicationName(title);
  QApplication::setApplicationVersion(QStringLiteral(TRELVAND_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(TRELVAND_APP_ID));
  QApplication::setWindowIcon(icons::ApplicationIcon());
  // The controls are drawn by the same style whatever the desktop asks for;
  // the window and its boxes set their colours themselves.
  QApplication::setStyle(QStringLiteral("Fusion"));
  window::UseMessageFont();
  window::UseWindowAccessibility();

  window::MainWindow main_window(title);
  main_window.show();
  return QApplication::exec();
}
