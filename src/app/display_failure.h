// Starting without a display. When no platform plugin can open its display
// (no DISPLAY, a DISPLAY that names no server, no Wayland compositor), Qt
// first warns what failed and then reports with a fatal message that no
// platform plugin could be initialised, after which it aborts the process.
#ifndef TRELVAND_APP_DISPLAY_FAILURE_H_
#define TRELVAND_APP_DISPLAY_FAILURE_H_

#include <QString>

namespace app {

// Between these two calls, around the construction of the application
// object, Qt's messages are held back. Qt's fatal message that no platform
// plugin could be initialised becomes one line on standard error, with the
// first warning held as its reason, and the process exits with status 1:
//   trelvand: no display could be opened (could not connect to display :5).
//   Set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland) to a running display
//   server, or choose another platform with -platform.   [one line]
// Any other fatal message is passed on at once, after those held, and Qt
// ends the process as it always does. EndOpeningDisplay passes on the
// messages held, as they came, and gives Qt's messages back to the handler
// that was installed before.
void BeginOpeningDisplay(const QString& command);
void EndOpeningDisplay();

}  // namespace app

#endif  // TRELVAND_APP_DISPLAY_FAILURE_H_
