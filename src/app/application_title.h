// The application title, which captions the message boxes and names the
// program's taskbar entry.
#ifndef TRELVAND_APP_APPLICATION_TITLE_H_
#define TRELVAND_APP_APPLICATION_TITLE_H_

#include <QString>

namespace app {

// The program file's name without its directory, cut before its first point,
// every character after the first in lower case:
//   "/usr/libexec/trelvand/Trelvand" -> "Trelvand"
//   "C:/x/ABC.DEF.EXE" -> "Abc"
QString ApplicationTitle(const QString& program_file);

}  // namespace app

#endif  // TRELVAND_APP_APPLICATION_TITLE_H_
