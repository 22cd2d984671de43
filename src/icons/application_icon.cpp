#include "icons/application_icon.h"

#include <QImage>
#include <QPixmap>
#include <cstdint>

namespace icons {

namespace {

// One size of the window's icon: size x size pixels, row by row.
struct IconPixels {
  int size;
  const std::uint32_t* rgb;  // 0xffRRGGBB, QImage::Format_RGB32
};

// kWindowIcon: every size the window carries, made at build time from the
// same pictures as the icon set's files.
#include "window_icon_pixels.inc"

}  // namespace

QIcon ApplicationIcon() {
  QIcon icon;
  for (const IconPixels& pixels : kWindowIcon) {
    // The image only points at the pixels; the pixmap copies them.
    const QImage image(reinterpret_cast<const uchar*>(pixels.rgb), pixels.size,
                       pixels.size, QImage::Format_RGB32);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace icons
