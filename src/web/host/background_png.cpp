// Writes the window's background picture, as src/picture paints it, to a
// PNG file for the web page:
//   background_png OUT.png
// The picture holds few colours, so it is written with a colour table when
// it has at most 256 (a quarter of the size of a true-colour file), each
// pixel's colour exactly as painted. The file carries no time stamp or
// text: the same picture gives the same bytes.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QSet>
#include <QString>
#include <algorithm>
#include <cstdio>

#include "picture/background_picture.h"

namespace {

// The colour table of `image` (sorted, so that the order does not follow
// the painting's), or an empty one when it holds more than 256 colours.
QList<QRgb> ColourTable(const QImage& image) {
  QList<QRgb> colours;
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (!seen.contains(row[x])) {
        if (colours.size() == 256) return {};
        seen.insert(row[x]);
        colours.append(row[x]);
      }
    }
  }
  std::sort(colours.begin(), colours.end());
  return colours;
}

QImage WithColourTable(const QImage& image, const QList<QRgb>& colours) {
  QImage indexed(image.size(), QImage::Format_Indexed8);
  indexed.setColorTable(colours);
  QHash<QRgb, int> index_of;
  for (int i = 0; i < colours.size(); ++i) index_of.insert(colours[i], i);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uchar* out = indexed.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      out[x] = static_cast<uchar>(index_of.value(row[x]));
    }
  }
  return indexed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: background_png OUT.png\n", stderr);
    return 2;
  }
  const QImage picture =
      picture::PaintBackgroundPicture().convertToFormat(QImage::Format_RGB32);
  const QList<QRgb> colours = ColourTable(picture);
  const QImage written =
      colours.isEmpty() ? picture : WithColourTable(picture, colours);
  QImageWriter writer(QString::fromLocal8Bit(argv[1]), "png");
  writer.setQuality(0);  // Qt's PNG writer: quality 0 is zlib's level 9
  if (!writer.write(written)) {
    std::fprintf(stderr, "background_png: %s: %s\n", argv[1],
                 writer.errorString().toLocal8Bit().constData());
    return 1;
  }
  // The file must give back the painted pixels.
  const QImage back = QImage(QString::fromLocal8Bit(argv[1]))
                          .convertToFormat(QImage::Format_RGB32);
  if (back != picture) {
    std::fprintf(stderr, "background_png: %s does not read back as painted\n",
                 argv[1]);
    return 1;
  }
  return 0;
}
