// What the Windows program carries with it because a Windows system need
// not have it, checked on the Windows platform itself (not offscreen, as
// the other suites run): the two fonts the layout is measured in, built in
// as resources and registered as the application object starts, before any
// window exists; and the fixed palette, which is made from Fusion's
// standard palette, and that palette follows the platform theme's light or
// dark appearance, which only the Windows platform takes from the system
// (its apps setting; ctest runs the suite under both).
//
// A Linux build carries no fonts, its system has them installed
// (fonts-dejavu-core), and its suites run on the offscreen platform, where
// tst_desktop_schemes checks the palette: there the suite skips, saying so.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

#include "fixed_colours.h"
#include "ui/fixed_look.h"

class CarriedFontsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
#ifndef Q_OS_WIN
    QSKIP(
        "a Linux build carries no fonts (the system has them) and runs its "
        "suites offscreen, where tst_desktop_schemes checks the palette");
#endif
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
  }

  void FontsRegisteredAtStart() {
    QCOMPARE(QDir(QStringLiteral(":/fonts")).entryList(QDir::Files),
             (QStringList{QStringLiteral("DejaVuSans.ttf"),
                          QStringLiteral("DejaVuSansMono.ttf")}));
    // Application fonts are numbered from 0 in the order they were added.
    QStringList families;
    for (int id = 0; id < 2; ++id) {
      families << QFontDatabase::applicationFontFamilies(id);
    }
    families.sort();
    QCOMPARE(families, (QStringList{QStringLiteral("DejaVu Sans"),
                                    QStringLiteral("DejaVu Sans Mono")}));
    // The message font of both boxes is the carried face, not a substitute.
    window::UseMessageFont();
    const QFontInfo message(QApplication::font());
    QCOMPARE(message.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(message.pixelSize(), 12);
    const QFontInfo fixed_pitch(QFont(QStringLiteral("DejaVu Sans Mono")));
    QCOMPARE(fixed_pitch.family(), QStringLiteral("DejaVu Sans Mono"));
    QVERIFY(fixed_pitch.fixedPitch());
  }

  void PaletteIsFixedOnThisPlatform() {
    const QStringList wrong = RolesUnlikeTheTable(window::FixedPalette());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
  }
};

QTEST_MAIN(CarriedFontsTest)
#include "tst_carried_fonts.moc"
