// How the window and its boxes present themselves to screen readers.
#ifndef TRELVAND_UI_ACCESSIBILITY_H_
#define TRELVAND_UI_ACCESSIBILITY_H_

namespace window {

// Makes Qt describe the program's own widgets as a screen reader needs
// them; called by the entry once, before any of them exists (more calls do
// nothing), so that the widgets it describes know nothing of it. What Qt
// gives on Linux and what changes:
//   - MainWindow: a plain client ("filler") becomes a frame named by its
//     caption;
//   - UserChangeComboBox: Qt names an editable box after its current text;
//     it is named by its accessibleName ("Multiplikator") and keeps its text
//     as its value, its list and edit part as children and opening the list
//     as an action;
//   - PlainMessageBox and CriticalMessageBox: a dialog and an alert without
//     the modal state get it (the error box also keeps its text as its
//     value).
// The edits and the buttons need nothing of this: the stored layout names
// them through the labels' buddies and accessibleName.
void UseWindowAccessibility();

}  // namespace window

#endif  // TRELVAND_UI_ACCESSIBILITY_H_
