// The single-line edit of the window.
#ifndef TRELVAND_UI_SELECT_ON_FOCUS_EDIT_H_
#define TRELVAND_UI_SELECT_ON_FOCUS_EDIT_H_

#include <QLineEdit>

namespace window {

// A QLineEdit whose height follows its font (the text height plus 8 pixels)
// and that selects its whole text when it receives the focus from the
// keyboard or from the program, but not from a mouse click or from the
// window becoming active again. The selection is not shown while the edit
// does not have the focus. The text has no length limit.
class SelectOnFocusEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit SelectOnFocusEdit(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void FitHeightToFont();
};

}  // namespace window

#endif  // TRELVAND_UI_SELECT_ON_FOCUS_EDIT_H_
