// The main window: the controls of its stored layout, the last reactance
// and the handlers wired to the controls' events in that layout.
#ifndef TRELVAND_UI_MAIN_WINDOW_H_
#define TRELVAND_UI_MAIN_WINDOW_H_

#include <QString>
#include <QWidget>
#include <memory>

#include "calc/extended.h"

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
  calc::Extended reactance() const { return reactance_; }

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
  enum class Kind { kInductive, kCapacitive };

  void Calculate(Kind kind);
  // Runs a handler; a fault escaping from it is reported in the error box
  // here, before it could unwind through the toolkit's frames.
  template <typename Handler>
  void Run(Handler handler);

  // The value of a number text, or 0 after the message box has reported a
  // text that cannot be used.
  calc::Extended ParseValue(const QString& text);
  // Rewrites the result field from reactance_ in the unit chosen in the box.
  void ShowResultInUnit();

  std::unique_ptr<Ui::MainWindow> ui_;
  QString title_;
  calc::Extended reactance_;
  bool shown_ = false;
};

}  // namespace window

#endif  // TRELVAND_UI_MAIN_WINDOW_H_
