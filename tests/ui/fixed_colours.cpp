#include "fixed_colours.h"

#include <QBrush>
#include <QString>
#include <QtGlobal>
#include <iterator>
#include <utility>

namespace {

// The fixed palette, role by role: the active colour (also the inactive
// one) and the disabled one, AARRGGBB. Qt 6.4's light default palette, read
// from QApplication::palette() on the offscreen platform before the program
// took it from Fusion's standard palette, except the selection: 006AC4 in
// place of 308CC6, on which white text has a contrast of only 3.7:1. The
// accent role, which Qt 6.6 added, is the selection colour of each group
// (Fusion's accent is its own selection colour, 308CC6).
struct RoleColours {
  QPalette::ColorRole role;
  QRgb active;
  QRgb disabled;
};

constexpr RoleColours kFixedColours[] = {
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
    {QPalette::Accent, 0xff006ac4, 0xff919191},
#endif
};
static_assert(std::size(kFixedColours) == QPalette::NColorRoles,
              "every colour role has its colours");

}  // namespace

QStringList RolesUnlikeTheTable(const QPalette& palette) {
  QStringList wrong;
  for (const RoleColours& colours : kFixedColours) {
    const std::pair<QPalette::ColorGroup, QRgb> expected[] = {
        {QPalette::Active, colours.active},
        {QPalette::Inactive, colours.active},
        {QPalette::Disabled, colours.disabled}};
    // NoRole is no colour anything is drawn in. Up to Qt 6.5 it is set as
    // every other role; Qt 6.6 gave it no resolve bit, so that no palette
    // counts it as set (and none takes it from another: no desktop's colour
    // can reach it either).
    const bool resolved = QT_VERSION < QT_VERSION_CHECK(6, 6, 0) ||
                          colours.role != QPalette::NoRole;
    for (const auto& [group, colour] : expected) {
      const QBrush& brush = palette.brush(group, colours.role);
      const bool set = palette.isBrushSet(group, colours.role);
      if (set != resolved || brush.style() != Qt::SolidPattern ||
          brush.color().rgba() != colour) {
        wrong << QStringLiteral("group %1, role %2: %3%4, expected %5")
                     .arg(group)
                     .arg(colours.role)
                     .arg(brush.color().rgba(), 8, 16, QLatin1Char('0'))
                     .arg(set == resolved ? ""
                          : set           ? " (set)"
                                          : " (unset)")
                     .arg(colour, 8, 16, QLatin1Char('0'));
      }
    }
  }
  return wrong;
}
