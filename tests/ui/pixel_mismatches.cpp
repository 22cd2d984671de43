/*
 * Every mismatch goes through Add, which counts it, widens the bounds and keeps text for the first
 * few; Report then joins these.
 */
#include "pixel_mismatches.h"

#include <algorithm>

QString Hex(QRgb colour) {
  // The mask drops alpha, so 0xfff7f4f0 gives "F7F4F0", while Expect compares alpha too.
  return QString::asprintf("%06X", static_cast<unsigned>(colour & 0xffffff));
}

void PixelMismatches::Expect(int x, int y, QRgb got, QRgb want) {
  if (got != want) Add(x, y, "is " + Hex(got) + ", expected " + Hex(want));
}

void PixelMismatches::Fail(int x, int y, QRgb got, const QString& why) {
  Add(x, y, "is " + Hex(got) + ", " + why);
}

void PixelMismatches::Add(int x, int y, const QString& what) {
  // Uniting with the initial null rectangle yields the pixel's own, so the first one sets the
  // bounds.
  bounds_ |= QRect(x, y, 1, 1);
  // A 13th pixel still raises the count and widens the bounds, but adds no text.
  if (++count_ <= kShown) {
    shown_ << QString::asprintf("(%d, %d) ", x, y) + what;
  }
}

QByteArray PixelMismatches::Report() const {
  QString text = QString::asprintf("%d wrong within x %d-%d, y %d-%d: ", count_,
                                   bounds_.left(), bounds_.right(),
                                   bounds_.top(), bounds_.bottom());
  text += shown_.join("; ");
  if (count_ > kShown) text += "; ...";
  return text.toUtf8();
}

PixelMismatches CompareImages(const QImage& expected, const QImage& shown,
                              const QRect& skipped) {
  PixelMismatches wrong;
  const int width = std::min(expected.width(), shown.width());
  const int height = std::min(expected.height(), shown.height());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The default null rectangle contains no point, so nothing is skipped.
      if (skipped.contains(x, y)) continue;
      wrong.Expect(x, y, shown.pixel(x, y), expected.pixel(x, y));
    }
  }
  return wrong;
}
