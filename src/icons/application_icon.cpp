#include "icons/application_icon.h"

#include <QDirIterator>

namespace icons {

QIcon ApplicationIcon() {
  QIcon icon;
  QDirIterator files(QStringLiteral(":/icons/hicolor"), QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) icon.addFile(files.next());
  return icon;
}

}  // namespace icons
