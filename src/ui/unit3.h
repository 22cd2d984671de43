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
class QLabel;
class QPushButton;
class TComboBox;
class TEdit;
class TLabel;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `title` is the application title, the caption of both modal boxes.
  explicit TForm1(const QString& title, QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls, owned by the window.
  QLabel* Image2;
  TLabel* Label7;
  TLabel* Label8;
  TLabel* Label9;
  TEdit* Edit4;
  TEdit* Edit5;
  TLabel* Label10;
  TLabel* Label11;
  TComboBox* ComboBox2;
  TLabel* Label13;
  TEdit* Edit7;
  TLabel* Label15;
  QGroupBox* GroupBox1;
  QPushButton* Button2;
  QGroupBox* GroupBox2;
  QPushButton* Button1;

  // The last computed reactance in ohms.
  calc::Extended Reactance = 0;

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

#endif  // TRELVAND_UI_UNIT3_H_
