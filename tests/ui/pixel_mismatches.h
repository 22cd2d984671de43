// Failure messages of the window suites that compare pixels: a colour as
// RRGGBB, and the wrong pixels of a picture or a grab, counted, bounded and
// the first few named.
#ifndef TRELVAND_TESTS_UI_PIXEL_MISMATCHES_H_
#define TRELVAND_TESTS_UI_PIXEL_MISMATCHES_H_

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>

// The colour's red, green and blue as six hexadecimal digits, "F7F4F0".
QString Hex(QRgb colour);

// Collects wrong pixels. Report() gives, for QVERIFY2, their count, the
// rectangle they lie in and the first twelve:
//   "2 wrong within x 3-4, y 7-7: (3, 7) is FFFFFF, expected 000000; ..."
class PixelMismatches {
 public:
  // Records the pixel if `got` is not `want`.
  void Expect(int x, int y, QRgb got, QRgb want);
  // Records the pixel with the reason it is wrong.
  void Fail(int x, int y, QRgb got, const QString& why);
  // Records the pixel with a description of its own ("is stored as ...").
  void Add(int x, int y, const QString& what);

  bool Empty() const { return count_ == 0; }
  QByteArray Report() const;

 private:
  static constexpr int kShown = 12;
  int count_ = 0;
  QRect bounds_;
  QStringList shown_;
};

// The pixels in which `shown` differs from `expected`, both read over the
// area they have in common, except those in `skipped`.
PixelMismatches CompareImages(const QImage& expected, const QImage& shown,
                              const QRect& skipped = QRect());

#endif  // TRELVAND_TESTS_UI_PIXEL_MISMATCHES_H_
