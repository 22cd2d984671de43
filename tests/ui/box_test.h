// The fixture of the window suites that bring up modal boxes: what the
// program's entry sets up before any window exists, the message font
// (window::UseMessageFont) and the screen readers' descriptions
// (window::UseWindowAccessibility; a suite with an initTestCase() of its
// own calls there what it needs of them), and for every test a fresh
// BoxWatch that closes and records the boxes. A box that a test did not take
// from the watch fails that test in cleanup().
#ifndef TRELVAND_TESTS_UI_BOX_TEST_H_
#define TRELVAND_TESTS_UI_BOX_TEST_H_

#include <QObject>
#include <memory>

#include "box_watch.h"

class BoxTest : public QObject {
  Q_OBJECT

 protected:
  // Run inside init() after the watch exists, and inside cleanup() before
  // the watch is checked.
  virtual void SetUp() {}
  virtual void TearDown() {}

  BoxWatch* watch() const { return watch_.get(); }

 private slots:
  void initTestCase();
  void init();
  void cleanup();

 private:
  std::unique_ptr<BoxWatch> watch_;
};

#endif  // TRELVAND_TESTS_UI_BOX_TEST_H_
