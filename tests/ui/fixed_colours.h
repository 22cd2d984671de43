// The colours of the fixed palette (window::FixedPalette), role by role,
// and a palette's differences from them: the suites that check the palette
// on each platform compare it with this one table.
#ifndef TRELVAND_TESTS_UI_FIXED_COLOURS_H_
#define TRELVAND_TESTS_UI_FIXED_COLOURS_H_

#include <QPalette>
#include <QStringList>

// "group G, role R: AARRGGBB, expected AARRGGBB" for each group and role in
// which `palette` does not set the fixed colour (Qt 6.4's light default,
// with the selection 006AC4, and the accent of Qt 6.6 and later in the
// selection colour) as a solid brush, " (unset)" where it sets
// none: nothing for the fixed palette.
QStringList RolesUnlikeTheTable(const QPalette& palette);

#endif  // TRELVAND_TESTS_UI_FIXED_COLOURS_H_
