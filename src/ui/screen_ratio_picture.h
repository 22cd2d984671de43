// The picture control of the window.
#ifndef TRELVAND_UI_SCREEN_RATIO_PICTURE_H_
#define TRELVAND_UI_SCREEN_RATIO_PICTURE_H_

#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace window {

// A QLabel that shows its picture unscaled with its top-left corner at the
// control's and sizes itself to the picture. Each paint draws the picture
// for the device pixel ratio of the screen the window is on at that moment
// (PictureAtRatio), made once per ratio: a high-DPI screen gets the
// picture's own pixels instead of a stretched copy, and a window moved to a
// screen of another ratio, which the toolkit repaints, gets them anew.
class ScreenRatioPicture : public QLabel {
  Q_OBJECT

 public:
  explicit ScreenRatioPicture(QWidget* parent = nullptr);

  // Shows `picture`, whose pixels are the control's at a ratio of 1.
  void SetPicture(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  QPixmap shown_;  // the picture as last painted, at shown_ratio_
  qreal shown_ratio_ = 0;
};

}  // namespace window

#endif  // TRELVAND_UI_SCREEN_RATIO_PICTURE_H_
