// The static label of the window.
#ifndef TRELVAND_UI_SELF_SIZING_LABEL_H_
#define TRELVAND_UI_SELF_SIZING_LABEL_H_

#include <QLabel>

namespace window {

// A one-line label that sizes itself to its text in its font, keeping its
// left and top edge, and fills its whole rectangle with its background
// colour.
class SelfSizingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit SelfSizingLabel(QWidget* parent = nullptr);

  // Replaces the caption and sizes the label to it. The label's buddy, which
  // it names, is then known by the new caption.
  void SetCaption(const QString& caption);

 protected:
  bool event(QEvent* event) override;

 private:
  void FitToText();
};

}  // namespace window

#endif  // TRELVAND_UI_SELF_SIZING_LABEL_H_
