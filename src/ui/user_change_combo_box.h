// The editable drop-down list of the window.
#ifndef TRELVAND_UI_USER_CHANGE_COMBO_BOX_H_
#define TRELVAND_UI_USER_CHANGE_COMBO_BOX_H_

#include <QComboBox>

namespace window {

// An editable QComboBox whose UserChanged signal fires exactly when the user
// changes the selected item (a click in the list, the arrow keys in the open
// list or in the closed box, the mouse wheel; each step one change) or edits
// the text (every keystroke that alters it, a paste, a cut, a deletion).
// Selections made by the program fire nothing. It never completes typed text
// or looks it up among its items, never adds it as an item, and takes text
// of any length. After an edit of the text no item is selected
// (currentIndex() is -1) until the user chooses one again.
class UserChangeComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit UserChangeComboBox(QWidget* parent = nullptr);

  void showPopup() override;

 signals:
  void UserChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void OnActivated(int index);
  void OnTextEdited();
  bool StepInOpenList(int key);

  // The item index when the running user action began; an activation that
  // leaves it unchanged (a click on the item already chosen) is no change.
  int index_before_ = -1;
};

}  // namespace window

#endif  // TRELVAND_UI_USER_CHANGE_COMBO_BOX_H_
