/*
 * Both functions derive their text from the argument alone, keeping no state.
 */
#include "application_title.h"

#include <QFileInfo>

QString ApplicationTitle(const QString& program_file) {
  QString name = QFileInfo(program_file).fileName();
  const qsizetype point = name.indexOf(QLatin1Char('.'));
  if (point >= 0) name.truncate(point);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

QString ErrorBoxText(const QString& message) {
  // The empty test comes first because back() needs at least one character.
  if (message.isEmpty() || message.back() <= QLatin1Char('.')) return message;
  return message + QLatin1Char('.');
}
