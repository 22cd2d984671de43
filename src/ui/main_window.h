// The main window: the controls of its stored layout, the last reactance
// and the handlers wired to the controls' events in that layout.
#ifndef TRELVAND_UI_MAIN_WINDOW_H_
#define TRELVAND_UI_MAIN_WINDOW_H_

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "calc/extended.h"
#include "form/window_behaviour.h"

namespace Ui {
class MainWindow;
}

namespace window {

// The calculator's window. Its controls come from the stored layout
// (main_window.ui), which also wires their events to the handlers below; the
// window reaches them through its form, and whoever looks at the window by
// the names the layout gives them.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // `title` is the application title, the caption of both modal boxes.
  explicit MainWindow(const QString& title, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The last computed reactance in ohms; +0 until the first calculation.
  calc::Extended reactance() const { return behaviour_.reactance(); }

 signals:
  // Emitted once, when the window and its controls exist; the stored layout
  // wires it to FillInitialValues.
  void Created();

 private slots:
  void FillInitialValues();
  void CalculateXl();
  void CalculateXc();
  void ApplyUnit();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Calculate(form::Reactance kind);
  // Shows what the window's behaviour decided, step by step; a box step
  // returns when the user has closed the box.
  void CarryOut(const std::vector<form::Step>& steps);
  // Runs a handler; a fault escaping from it is reported in the error box
  // here, before it could unwind through the toolkit's frames.
  template <typename Handler>
  void Run(Handler handler);

  std::unique_ptr<Ui::MainWindow> ui_;
  QString title_;
  form::WindowBehaviour behaviour_;
  bool shown_ = false;
};

}  // namespace window

#endif  // TRELVAND_UI_MAIN_WINDOW_H_
