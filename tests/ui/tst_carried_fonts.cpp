// The fonts the layout is measured in, where the program carries them
// (the Windows program): registered as the application object starts,
// before any window exists. A build for a system that has them installed
// carries none, and the test says so.
#include <QDir>
#include <QFontDatabase>
#include <QTest>

#include "ui/fixed_look.h"

class CarriedFontsTest : public QObject {
  Q_OBJECT

 private slots:
  void RegisteredAtStart() {
    // The fonts are loaded by the file of the fixed look, which every
    // program with the window links.
    QVERIFY(window::FixedPalette() != QPalette());
    const QStringList files =
        QDir(QStringLiteral(":/fonts")).entryList(QDir::Files);
    if (files.isEmpty()) QSKIP("this build carries no fonts");
    QCOMPARE(files, (QStringList{QStringLiteral("DejaVuSans.ttf"),
                                 QStringLiteral("DejaVuSansMono.ttf")}));
    // Application fonts are numbered from 0 in the order they were added.
    QStringList families;
    for (int id = 0; id < files.size(); ++id) {
      families << QFontDatabase::applicationFontFamilies(id);
    }
    families.sort();
    QCOMPARE(families, (QStringList{QStringLiteral("DejaVu Sans"),
                                    QStringLiteral("DejaVu Sans Mono")}));
  }
};

QTEST_MAIN(CarriedFontsTest)
#include "tst_carried_fonts.moc"
