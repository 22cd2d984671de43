/*
 * Turns a program path into a title by editing text alone.
 */
#include "app/application_title.h"

#include <QFileInfo>

namespace app {

QString ApplicationTitle(const QString& program_file) {
  QString name = QFileInfo(program_file).fileName();
  const qsizetype point = name.indexOf(QLatin1Char('.'));
  // A name starting with a point becomes empty: ".abc" gives "".
  if (point >= 0) name.truncate(point);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

}  // namespace app
