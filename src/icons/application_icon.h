// The application icon in every size of the icon set.
#ifndef TRELVAND_ICONS_APPLICATION_ICON_H_
#define TRELVAND_ICONS_APPLICATION_ICON_H_

#include <QIcon>

namespace icons {

// One pixmap for each file of the icon set built into the program
// (16 to 256 pixels; the 32 x 32 one is MAINICON), so that a taskbar or
// switcher picks an exact size instead of scaling one.
QIcon ApplicationIcon();

}  // namespace icons

#endif  // TRELVAND_ICONS_APPLICATION_ICON_H_
