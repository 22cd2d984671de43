// The main window's controls as the program reaches them, through its stored
// layout: by the object names main_window.ui gives them. A name the layout
// does not give, or a control of another class, ends the suite with both
// named, rather than a test with a null pointer.
#ifndef TRELVAND_TESTS_UI_WINDOW_CONTROLS_H_
#define TRELVAND_TESTS_UI_WINDOW_CONTROLS_H_

#include <QString>
#include <QWidget>
#include <QtGlobal>

template <typename Control = QWidget>
Control* Named(const QWidget* window, const QString& name) {
  auto* control = window->findChild<Control*>(name);
  if (control == nullptr) {
    qFatal("the stored layout has no %s named %s",
           Control::staticMetaObject.className(), qPrintable(name));
  }
  return control;
}

#endif  // TRELVAND_TESTS_UI_WINDOW_CONTROLS_H_
