#include "box_test.h"

#include <QApplication>
#include <QFont>
#include <QTest>

void BoxTest::UseMessageFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  QApplication::setFont(font);
}

void BoxTest::initTestCase() { UseMessageFont(); }

void BoxTest::init() {
  watch_ = std::make_unique<BoxWatch>();
  SetUp();
}

void BoxTest::cleanup() {
  TearDown();
  const QStringList left = watch_->Take();
  watch_.reset();
  if (!left.isEmpty()) {
    QFAIL(qPrintable(QStringLiteral("unexpected boxes: ") +
                     left.join(QStringLiteral("; "))));
  }
}
