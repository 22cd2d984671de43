// The colours of the window and its boxes and the font of the boxes, the
// same on every desktop.
#ifndef TRELVAND_UI_FIXED_LOOK_H_
#define TRELVAND_UI_FIXED_LOOK_H_

#include <QPalette>

namespace window {

// The palette every control of the program is drawn with, whatever scheme
// the desktop sets or appearance the system asks for: black text on white
// edit faces, EFEFEF window and button faces with their light and dark
// edges. It is the Fusion style's light palette (Qt's light default) except
// for the selection: white on 006AC4, the home platform's selection blue
// 0078D7 darkened until every row of the gradient that the style draws for
// the selected item of a list (006ECA at its lightest) keeps white text at a
// contrast of at least 4.5:1. (The edits select in 0077D6, flat, set by the
// stored layout; 0078D7 would give 4.499:1.) The accent colour, where Qt
// has one (6.6 and later), is the selection colour of each group. Disabled
// controls draw grey text; every other group is the active one.
QPalette FixedPalette();

// Gives a top-level widget and every widget it holds at the time the fixed
// palette. The roles the top-level widget sets itself (the window colour of
// the stored layout) stay as they are and apply to its children too.
void FixLook(QWidget* top_level);

// Makes "DejaVu Sans" at 12 pixels the application font: the font of both
// boxes (the window's controls set their own in the stored layout).
void UseMessageFont();

}  // namespace window

#endif  // TRELVAND_UI_FIXED_LOOK_H_
