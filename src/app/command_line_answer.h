// Where the answers of the command line reach the user: the usage text of
// --help, the version of --version and the line of a refused option.
#ifndef TRELVAND_APP_COMMAND_LINE_ANSWER_H_
#define TRELVAND_APP_COMMAND_LINE_ANSWER_H_

#include <QString>

namespace app {

enum class AnswerKind { kInformation, kError };

// Writes the text to standard output (kInformation) or standard error
// (kError). A Windows program of the GUI subsystem is started without
// either unless they are redirected: then it writes to the console of the
// process that started it (a command prompt), and when there is none it
// shows the text in a message box captioned with the caption, with the
// information or the error icon, and returns once the box is closed, as
// Qt's own command-line parser does for such programs.
void Answer(AnswerKind kind, const QString& text, const QString& caption);

}  // namespace app

#endif  // TRELVAND_APP_COMMAND_LINE_ANSWER_H_
