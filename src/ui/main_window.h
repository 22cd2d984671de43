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

class QGroupBox;
class QPushButton;

namespace window {

class ScreenRatioPicture;
class SelectOnFocusEdit;
class SelfSizingLabel;
class UserChangeComboBox;

// The calculator's window. Its controls come from the stored layout
// (main_window.ui), which also wires their events to the handlers below; the
// window owns them, and the accessors only show them to whoever looks at the
// window.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  // `title` is the application title, the caption of both modal boxes.
  explicit MainWindow(const QString& title, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The controls, in their stored order, which is also their painting order.
  // The component is the capacitor or the inductor, depending on the button.
  ScreenRatioPicture* background() const;
  SelfSizingLabel* frequency_label() const;       // "Frequenz:"
  SelfSizingLabel* capacitance_label() const;     // "Kapazität/", and below it
  SelfSizingLabel* inductance_label() const;      // "Induktivität:"
  SelectOnFocusEdit* frequency_edit() const;      // hertz
  SelectOnFocusEdit* component_edit() const;      // farads or henries
  SelfSizingLabel* frequency_unit_label() const;  // "Hz"
  SelfSizingLabel* component_unit_label() const;  // "F/H"
  UserChangeComboBox* unit_box() const;   // the result's unit, or "[OFF]"
  SelfSizingLabel* result_label() const;  // "Trelvand XC:" or "Trelvand XL:"
  SelectOnFocusEdit* result_edit() const;
  SelfSizingLabel* unit_label() const;  // "Multiplikator:"
  QGroupBox* xc_frame() const;          // "XC:"
  QPushButton* xc_button() const;       // "CALC" in "XC:"
  QGroupBox* xl_frame() const;          // "XL:"
  QPushButton* xl_button() const;       // "CALC" in "XL:"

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
