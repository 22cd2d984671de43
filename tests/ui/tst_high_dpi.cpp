// The window on screens of other device pixel ratios: what reaches the
// screen around the controls is the background picture made for the
// screen's ratio, one picture pixel per device pixel (PictureAtRatio), at the
// ratio the suite runs with (QT_SCALE_FACTOR), and again after the window
// has moved to a screen of another ratio (two offscreen screens).
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "picture/background_picture.h"
#include "pixel_mismatches.h"
#include "ui/main_window.h"
#include "ui/screen_ratio_picture.h"
#include "window_controls.h"

namespace {

// Every control lies in this rectangle of the client area (both ends
// included); around it the window shows the picture alone.
const QRect kControls(QPoint(290, 94), QPoint(815, 347));

// The window as it paints itself for the screen it is on. (The offscreen
// platform's screen grab gives logical pixels only.)
QImage OnScreen(QWidget& form) { return form.grab().toImage(); }

// Compares the shown device pixels with the picture for `ratio` outside the
// controls, and names the first few that differ.
QString PictureDifferences(const QImage& shown, qreal ratio) {
  const QImage expected =
      picture::PictureAtRatio(picture::PaintBackgroundPicture(), ratio);
  // The controls' rectangle in device pixels, taken generously.
  const QRect controls(
      QPoint(static_cast<int>(std::floor(kControls.left() * ratio)) - 1,
             static_cast<int>(std::floor(kControls.top() * ratio)) - 1),
      QPoint(static_cast<int>(std::ceil((kControls.right() + 1) * ratio)),
             static_cast<int>(std::ceil((kControls.bottom() + 1) * ratio))));
  // The window's device size is its logical size times the ratio, rounded;
  // the picture's is rounded up. Their common area is compared.
  if (std::abs(shown.width() - expected.width()) > 1 ||
      std::abs(shown.height() - expected.height()) > 1) {
    return QStringLiteral("window of %1 x %2 device pixels, picture of %3 x %4")
        .arg(shown.width())
        .arg(shown.height())
        .arg(expected.width())
        .arg(expected.height());
  }
  const PixelMismatches wrong = CompareImages(expected, shown, controls);
  if (wrong.Empty()) return QString();
  return QStringLiteral("device pixels: ") + QString::fromUtf8(wrong.Report());
}

}  // namespace

class HighDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void ShowsPictureAtScreenRatio();
  void RepaintsPictureOnScreenOfOtherRatio();

 private:
  window::MainWindow* form_ = nullptr;
};

void HighDpiTest::init() {
  form_ = new window::MainWindow(QStringLiteral("Abc"));
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_));
}

void HighDpiTest::cleanup() {
  delete form_;
  form_ = nullptr;
}

void HighDpiTest::ShowsPictureAtScreenRatio() {
  const qreal ratio = form_->devicePixelRatioF();
  qInfo("device pixel ratio %g", ratio);
  const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
  if (!scale.isEmpty()) QCOMPARE(ratio, scale.toDouble());
  // The window's layout stays as stored, in logical pixels.
  QCOMPARE(form_->size(), QSize(867, 443));
  QCOMPARE(Named<window::ScreenRatioPicture>(form_, "background")->size(),
           QSize(867, 443));
  QTRY_VERIFY2_WITH_TIMEOUT(
      PictureDifferences(OnScreen(*form_), ratio).isEmpty(),
      qPrintable(PictureDifferences(OnScreen(*form_), ratio)), 5000);
}

void HighDpiTest::RepaintsPictureOnScreenOfOtherRatio() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* other = nullptr;
  for (QScreen* screen : screens) {
    if (screen->devicePixelRatio() != form_->devicePixelRatioF())
      other = screen;
  }
  if (other == nullptr) QSKIP("needs two screens of different ratios");
  QScreen* first = form_->screen();
  for (QScreen* target : {other, first}) {
    form_->move(target->geometry().topLeft() + QPoint(20, 20));
    QTRY_COMPARE(form_->screen(), target);
    const qreal ratio = target->devicePixelRatio();
    QTRY_COMPARE(form_->devicePixelRatioF(), ratio);
    QTRY_VERIFY2_WITH_TIMEOUT(
        PictureDifferences(OnScreen(*form_), ratio).isEmpty(),
        qPrintable(target->name() + ": " +
                   PictureDifferences(OnScreen(*form_), ratio)),
        5000);
  }
}

QTEST_MAIN(HighDpiTest)
#include "tst_high_dpi.moc"
