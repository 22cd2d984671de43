// The frame of the main window and of both boxes.
#ifndef TRELVAND_UI_DIALOG_FRAME_H_
#define TRELVAND_UI_DIALOG_FRAME_H_

#include <Qt>

namespace window {

// A dialog frame with a title and a close button only, not resizable: on
// Windows the fixed dialog border, whose system menu offers moving and
// closing alone (other systems ignore that hint; a fixed size does it).
inline constexpr Qt::WindowFlags kDialogFrame =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

}  // namespace window

#endif  // TRELVAND_UI_DIALOG_FRAME_H_
