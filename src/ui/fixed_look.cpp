#include "ui/fixed_look.h"

#include <QApplication>
#include <QColor>
#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QWidget>
#include <iterator>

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

// The fixed palette, role by role in the order of QPalette::ColorRole: the
// active colour, which the inactive group shares, and the disabled one,
// AARRGGBB. They are the colours of Qt 6.4's Fusion palette for a light
// appearance (qt_fusionPalette), except the selection (header). A table
// rather than Fusion's standardPalette(), which is where they come from:
// that palette follows the platform theme's appearance, and on Windows the
// theme takes it from the user's choice of dark apps (measured under Wine
// with AppsUseLightTheme 0: text F0F0F0 on 323232), which a look that no
// setting changes may not follow.
struct RoleColours {
  QPalette::ColorRole role;
  QRgb active;
  QRgb disabled;
};

constexpr RoleColours kRoleColours[] = {
    {QPalette::WindowText, 0xff000000, 0xffbebebe},
    {QPalette::Button, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff},
    {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
    {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xffbebebe},
    {QPalette::BrightText, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xffbebebe},
    {QPalette::Base, 0xffffffff, 0xffefefef},
    {QPalette::Window, 0xffefefef, 0xffefefef},
    {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
    {QPalette::Highlight, 0xff006ac4, 0xff919191},
    {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff},
    {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
    {QPalette::NoRole, 0xff000000, 0xff000000},
    {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000},
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // The accent (Qt 6.6 and later) marks what the user acts on, as the
    // selection does: it is the selection colour of each group, not
    // Fusion's 308CC6 beside our own selection.
    {QPalette::Accent, 0xff006ac4, 0xff919191},
#endif
};
static_assert(std::size(kRoleColours) == QPalette::NColorRoles,
              "every colour role has its colours");

}  // namespace

QPalette FixedPalette() {
  // Made once: the window and every box ask for it. Every role of every
  // group is set: a role left unset would be taken from the desktop where a
  // widget inherits its palette.
  static const QPalette palette = [] {
    QPalette fixed;
    for (const RoleColours& colours : kRoleColours) {
      const QColor active = QColor::fromRgba(colours.active);
      fixed.setColor(QPalette::Active, colours.role, active);
      fixed.setColor(QPalette::Inactive, colours.role, active);
      fixed.setColor(QPalette::Disabled, colours.role,
                     QColor::fromRgba(colours.disabled));
    }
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
