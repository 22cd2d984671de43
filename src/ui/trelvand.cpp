// The program entry: its own two options, the application object with its
// title and icon, the main window, and the event loop until the window is
// closed.
#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <optional>

#include "icons/application_icon.h"
#include "ui/accessibility.h"
#include "ui/application_title.h"
#include "ui/display_failure.h"
#include "ui/fixed_look.h"
#include "ui/main_window.h"

namespace {

// The program's own options. Words with one dash are read whole, as Qt reads
// its own (-platform, -style, -visual), so that no Qt option is taken for a
// run of one-letter options such as -v.
struct OwnOptions {
  OwnOptions() {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Computes the reactance of a capacitor or an inductor, in a window\n"
        "with a German user interface. Qt's own options, such as -platform\n"
        "and -display, are accepted as well."));
    parser.addOption(help);
    parser.addOption(version);
  }

  QCommandLineParser parser;
  const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Shows this help and exits.")};
  const QCommandLineOption version{
      {QStringLiteral("v"), QStringLiteral("version")},
      QStringLiteral("Shows the version and exits.")};
};

// --help and --version are answered before any application object exists,
// since Qt's GUI application needs a display. The other arguments are left
// for Qt, which takes its own; what it leaves is judged afterwards.
std::optional<int> AnswerOwnOptions(int& argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  OwnOptions options;
  options.parser.parse(arguments);
  if (options.parser.isSet(options.help)) {
    // The usage line names the program file as it was started.
    const QCoreApplication application(argc, argv);
    std::fputs(qPrintable(options.parser.helpText()), stdout);
    return 0;
  }
  if (options.parser.isSet(options.version)) {
    std::printf("Trelvand %s\n", TRELVAND_VERSION);
    return 0;
  }
  return std::nullopt;
}

// What is left once the application object has taken Qt's options is known
// to neither: one line on standard error, and status 2.
std::optional<int> RejectLeftoverArguments(const QString& command) {
  OwnOptions options;
  QString error;
  if (!options.parser.parse(QCoreApplication::arguments())) {
    error = options.parser.errorText();
  } else if (!options.parser.positionalArguments().isEmpty()) {
    error = QStringLiteral("Unexpected argument '%1'.")
                .arg(options.parser.positionalArguments().constFirst());
  }
  if (error.isEmpty()) return std::nullopt;
  std::fprintf(stderr, "%s: %s See %s --help.\n", qPrintable(command),
               qPrintable(error), qPrintable(command));
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (const std::optional<int> status = AnswerOwnOptions(argc, argv)) {
    return *status;
  }
  // The command as typed, for messages: "trelvand" or "Trelvand".
  const QString command =
      argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()
               : QStringLiteral("trelvand");
  window::BeginOpeningDisplay(command);
  QApplication application(argc, argv);
  window::EndOpeningDisplay();
  if (const std::optional<int> status = RejectLeftoverArguments(command)) {
    return *status;
  }

  // The program file with links resolved: started as the command trelvand,
  // a link, the program is still Trelvand.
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
  window::UseMessageFont();
  window::UseWindowAccessibility();

  window::MainWindow main_window(title);
  main_window.show();
  return QApplication::exec();
}
