#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace app {
namespace {

// Qt's own options as Qt documents them: the lists "Supported Command Line
// Options" of QGuiApplication and of QApplication, and the options that
// QGuiApplication adds to a parser's --help-all list in an X11 session (the
// X11 plugin's -display, -name, -nograb, -dograb and -visual, and the
// aliases -geometry, -icon and -title). Which of them the platform in use
// takes is for the application object to say; LeftoverError refuses the
// rest. Checked against what Qt's sources (qtbase 6.4, the
// processCommandLineArguments of QCoreApplication, QGuiApplication and
// QApplication, and the X11 plugin's constructor) take with a value.
struct QtOption {
  const char* name;
  bool takes_value;
};
constexpr QtOption kQtOptions[] = {
    // QGuiApplication
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qmljsdebugger", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    // QGuiApplication under X11
    {"display", true},
    {"geometry", true},
    {"name", true},
    {"nograb", false},
    {"dograb", false},
    {"visual", true},
    {"icon", true},
    {"title", true},
    // QApplication (-reverse and -qmljsdebugger= as above)
    {"style", true},
    {"stylesheet", true},
    {"widgetcount", false},
};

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

  // Qt's options too, hidden from the usage text.
  void AddQtOptions() {
    for (const QtOption& qt : kQtOptions) {
      QCommandLineOption option(QString::fromLatin1(qt.name));
      if (qt.takes_value) option.setValueName(QStringLiteral("value"));
      option.setFlags(QCommandLineOption::HiddenFromHelp);
      parser.addOption(option);
    }
  }

  // The parser's error, or the first word that is no option; empty when
  // every word fits.
  QString Parse(const QStringList& arguments) {
    if (!parser.parse(arguments)) return parser.errorText();
    if (!parser.positionalArguments().isEmpty()) {
      return QStringLiteral("Unexpected argument '%1'.")
          .arg(parser.positionalArguments().constFirst());
    }
    return QString();
  }

  QCommandLineParser parser;
  const QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Shows this help and exits.")};
  const QCommandLineOption version{
      {QStringLiteral("v"), QStringLiteral("version")},
      QStringLiteral("Shows the version and exits.")};
};

}  // namespace

CommandLine ReadCommandLine(const QStringList& arguments) {
  OwnOptions options;
  options.AddQtOptions();
  CommandLine line;
  line.error = options.Parse(arguments);
  if (!line.error.isEmpty()) {
    line.request = CommandLine::Request::kRefused;
  } else if (options.parser.isSet(options.help)) {
    line.request = CommandLine::Request::kHelp;
  } else if (options.parser.isSet(options.version)) {
    line.request = CommandLine::Request::kVersion;
  }
  return line;
}

QString LeftoverError(const QStringList& arguments) {
  OwnOptions options;
  return options.Parse(arguments);
}

QString UsageText() { return OwnOptions().parser.helpText(); }

QString RefusalLine(const QString& command, const QString& error) {
  return QStringLiteral("%1: %2 See %1 --help.\n").arg(command, error);
}

}  // namespace app
