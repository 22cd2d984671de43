#include "ui/fixed_look.h"

#include <QApplication>
#include <QColor>
#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <memory>

namespace window {

namespace {

// The fonts the layout is measured in, where the program carries them
// (the Windows program; a Linux system has them installed): loaded as the
// application object starts, before any window or box exists.
void LoadCarriedFonts() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    return;
  QDirIterator fonts(QStringLiteral(":/fonts"), QDir::Files);
  while (fonts.hasNext()) QFontDatabase::addApplicationFont(fonts.next());
}
Q_COREAPP_STARTUP_FUNCTION(LoadCarriedFonts)

// The selection colour of the active and inactive groups (header).
constexpr QRgb kSelection = 0xff006ac4;

}  // namespace

QPalette FixedPalette() {
  // Made once: the window and every box ask for it.
  static const QPalette palette = [] {
    // Fusion's own palette, not the application's, which a desktop scheme
    // sets. Every role of every group is set here: a role left unset would
    // be taken from the desktop where a widget inherits its palette.
    const std::unique_ptr<QStyle> fusion(
        QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette standard = fusion->standardPalette();
    QPalette fixed;
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colour_role = static_cast<QPalette::ColorRole>(role);
        fixed.setColor(group, colour_role, standard.color(group, colour_role));
      }
    }
    fixed.setColor(QPalette::Active, QPalette::Highlight, QColor(kSelection));
    fixed.setColor(QPalette::Inactive, QPalette::Highlight, QColor(kSelection));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // The accent (Qt 6.6 and later) marks what the user acts on, as the
    // selection does: it is the selection colour of each group, not
    // Fusion's 308CC6 beside our own selection.
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      fixed.setColor(group, QPalette::Accent,
                     fixed.color(group, QPalette::Highlight));
    }
#endif
    return fixed;
  }();
  return palette;
}

void FixLook(QWidget* top_level) {
  // The roles the widget has set itself win; every other one comes from the
  // fixed palette, not from the application's.
  QPalette palette = FixedPalette();
  if (top_level->testAttribute(Qt::WA_SetPalette)) {
    palette = top_level->palette().resolve(palette);
  }
  top_level->setPalette(palette);
  // A widget that a style sheet rule applies to takes the application's
  // palette rather than its parent's, and so does a popup such as a list;
  // each gets the palette itself, and the style sheet's colours are put
  // over it when the widget is polished.
  for (QWidget* child : top_level->findChildren<QWidget*>()) {
    child->setPalette(palette);
  }
}

void UseMessageFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  QApplication::setFont(font);
}

}  // namespace window
