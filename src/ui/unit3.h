// The main window: the controls of its stored layout, the field Reactance
// and the handlers wired to the controls' events in that layout.
#ifndef TRELVAND_UI_UNIT3_H_
#define TRELVAND_UI_UNIT3_H_

#include <QString>
#include <QWidget>
#include <memory>

#include "calc/extended.h"

namespace Ui {
class TForm1;
}

class QGroupBox;
class QPushButton;

namespace window {

class TComboBox;
class TEdit;
class TImage;
class TLabel;

// The window Form1. Its controls come from the stored layout (unit3.ui),
// which also wires their events to the handlers below; the window owns
// them, and the accessors only show them to whoever looks at the window.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `title` is the application title, the caption of both modal boxes.
  explicit TForm1(const QString& title, QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls, in their stored order, which is also their painting order.
  TImage* Image2() const;        // shows the background picture, under all
  TLabel* Label7() const;        // "Frequenz:", names Edit4
  TLabel* Label8() const;        // "Kapazität/", first line naming Edit5
  TLabel* Label9() const;        // "Induktivität:", second line naming Edit5
  TEdit* Edit4() const;          // the frequency in hertz, read by both CALCs
  TEdit* Edit5() const;          // the capacitance in farads or inductance
                                 // in henries, read by both CALCs
  TLabel* Label10() const;       // "Hz", the unit of Edit4
  TLabel* Label11() const;       // "F/H", the units of Edit5
  TComboBox* ComboBox2() const;  // the multiplier box: the display unit of
                                 // the result, or "[OFF]"
  TLabel* Label13() const;       // the result label "Trelvand XC:" or
                                 // "Trelvand XL:", names Edit7
  TEdit* Edit7() const;          // the result field, written by the handlers
  TLabel* Label15() const;       // "Multiplikator:", names ComboBox2
  QGroupBox* GroupBox1() const;  // the frame "XC:" around Button2
  QPushButton* Button2() const;  // "CALC" in "XC:": computes XC
  QGroupBox* GroupBox2() const;  // the frame "XL:" around Button1
  QPushButton* Button1() const;  // "CALC" in "XL:": computes XL

  // The last computed reactance in ohms; +0 until the first calculation.
  calc::Extended Reactance;

  // The value of a number text, or 0 after the message box has reported a
  // text that cannot be used.
  calc::Extended ParseValue(const QString& text);
  // Rewrites Edit7 from Reactance in the unit chosen in ComboBox2.
  void ApplyMultiplier();

 signals:
  // The window's creation event; the stored layout wires it to FormCreate.
  void Create();

 private slots:
  void FormCreate();
  void Button1Click();
  void Button2Click();
  void ComboBox2Change();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  enum class Kind { kInductive, kCapacitive };

  void Calculate(Kind kind);
  // Runs a handler; a fault escaping from it is reported in the error box
  // here, before it could unwind through the toolkit's frames.
  template <typename Handler>
  void Run(Handler handler);

  std::unique_ptr<Ui::TForm1> ui_;
  QString title_;
  bool shown_ = false;
};

}  // namespace window

#endif  // TRELVAND_UI_UNIT3_H_
