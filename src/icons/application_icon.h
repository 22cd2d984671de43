// The application icon in the sizes the window carries.
#ifndef TRELVAND_ICONS_APPLICATION_ICON_H_
#define TRELVAND_ICONS_APPLICATION_ICON_H_

#include <QIcon>

namespace icons {

// One pixmap for each of the window's sizes in assets/icon-sizes (16 to
// 64 pixels; the 32 x 32 one is MAINICON), so that a taskbar or switcher
// picks an exact size instead of scaling one; larger sizes come from the
// icon theme. The pixels are built into the program: no image file is read
// or decoded, which would load every image format plugin at start-up.
QIcon ApplicationIcon();

}  // namespace icons

#endif  // TRELVAND_ICONS_APPLICATION_ICON_H_
