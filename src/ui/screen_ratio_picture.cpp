#include "ui/screen_ratio_picture.h"

#include <QPainter>

#include "picture/background_picture.h"

namespace window {

ScreenRatioPicture::ScreenRatioPicture(QWidget* parent) : QLabel(parent) {}

void ScreenRatioPicture::SetPicture(const QImage& picture) {
  picture_ = picture;
  setPixmap(QPixmap::fromImage(picture));
  // At a ratio of 1 the picture shown is the label's own pixmap: no second
  // conversion at start-up.
  shown_ = pixmap();
  shown_ratio_ = 1;
  adjustSize();
}

void ScreenRatioPicture::paintEvent(QPaintEvent* /*event*/) {
  const qreal ratio = devicePixelRatioF();
  if (shown_ratio_ != ratio) {
    shown_ = QPixmap::fromImage(picture::PictureAtRatio(picture_, ratio));
    shown_ratio_ = ratio;
  }
  QPainter painter(this);
  painter.drawPixmap(QPointF(0, 0), shown_);
}

}  // namespace window
