/*
 * Paints a picture from a copy rendered on demand and cached for one device pixel ratio.
 */
#include "ui/timage.h"

#include <QPainter>

#include "ui/background_picture.h"

namespace window {

TImage::TImage(QWidget* parent) : QLabel(parent) {}

void TImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  shown_ = QPixmap();
  // No real ratio is 0, so the next paint renders afresh.
  shown_ratio_ = 0;
  // This pixmap only gives adjustSize() its size; paintEvent() draws shown_.
  setPixmap(QPixmap::fromImage(picture));
  adjustSize();
}

void TImage::paintEvent(QPaintEvent* /*event*/) {
  const qreal ratio = devicePixelRatioF();
  if (shown_ratio_ != ratio) {
    shown_ = QPixmap::fromImage(PictureAtRatio(picture_, ratio));
    shown_ratio_ = ratio;
  }
  QPainter painter(this);
  painter.drawPixmap(QPointF(0, 0), shown_);
}

}  // namespace window
