// The application title, which captions the message boxes and names the
// program's taskbar entry.
#ifndef TRELVAND_UI_APPLICATION_TITLE_H_
#define TRELVAND_UI_APPLICATION_TITLE_H_

#include <QString>

// The program file's name without its directory, cut before its first point,
// every character after the first in lower case:
//   "/usr/bin/Trelvand" -> "Trelvand"     "C:/x/ABC.DEF.EXE" -> "Abc"
QString ApplicationTitle(const QString& program_file);

// The text of the error box: the fault's message with a point appended,
// unless it is empty or ends in a character whose code is the point's or
// lower (a blank, "!", ",", "-", ")" and the like).
QString ErrorBoxText(const QString& message);

#endif  // TRELVAND_UI_APPLICATION_TITLE_H_
