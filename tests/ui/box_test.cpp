/*
 * Runs each test's own hooks within the lifetime of one box watch.
 */
#include "box_test.h"

#include <QTest>

#include "ui/accessibility.h"
#include "ui/fixed_look.h"

void BoxTest::initTestCase() {
  window::UseMessageFont();
  window::UseWindowAccessibility();
}

void BoxTest::init() {
  watch_ = std::make_unique<BoxWatch>();
  SetUp();
}

void BoxTest::cleanup() {
  TearDown();
  // QFAIL returns at once, so the record is taken and the watch destroyed before it.
  const QStringList left = watch_->Take();
  watch_.reset();
  if (!left.isEmpty()) {
    QFAIL(qPrintable(QStringLiteral("unexpected boxes: ") +
                     left.join(QStringLiteral("; "))));
  }
}
