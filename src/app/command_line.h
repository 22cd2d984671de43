// The program's command line. It takes two options of its own, -h/--help
// and -v/--version, and lets Qt's own options pass to the application
// object; any other option or argument is refused. Reading it needs neither
// a display nor an application object, so that a refused word is refused
// the same way with a display and without one.
#ifndef TRELVAND_APP_COMMAND_LINE_H_
#define TRELVAND_APP_COMMAND_LINE_H_

#include <QString>
#include <QStringList>

namespace app {

// What the words of a command line ask for.
struct CommandLine {
  enum class Request { kWindow, kHelp, kVersion, kRefused };
  Request request = Request::kWindow;
  // For kRefused, the parser's sentence about the first word that fits
  // nothing: "Unknown option 'colour'.", "Unexpected argument 'extra'.",
  // "Missing value after '-platform'."
  QString error;
};

// Reads the arguments (the program's name first). Words with one dash are
// options read whole, as Qt reads its own (-platform, -style, -visual), so
// that no Qt option is taken for a run of one-letter options such as -v.
// Qt's options are known with their values from Qt's documented list (see
// command_line.cpp) and hidden from the usage text. A refused word wins
// over --help and --version:
//   trelvand                      -> kWindow
//   trelvand -platform xcb -v     -> kVersion
//   trelvand -style Windows x     -> kRefused, "Unexpected argument 'x'."
//   trelvand --help --colour      -> kRefused, "Unknown option 'colour'."
CommandLine ReadCommandLine(const QStringList& arguments);

// What the application object has left of the arguments, once it has taken
// the options that Qt and its platform plugin know: the refusal's sentence
// when anything but the program's own options is left (a Qt option that
// the platform in use does not take, such as -visual outside X11), or an
// empty text.
QString LeftoverError(const QStringList& arguments);

// The usage text of --help, which names the program as it was started:
// needs an application object.
QString UsageText();

// The one line of a refusal, with its end of line:
//   "trelvand: Unknown option 'colour'. See trelvand --help.\n"
QString RefusalLine(const QString& command, const QString& error);

}  // namespace app

#endif  // TRELVAND_APP_COMMAND_LINE_H_
