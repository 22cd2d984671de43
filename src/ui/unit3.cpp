#include "ui/unit3.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <exception>

#include "calc/multiplier.h"
#include "calc/number_text.h"
#include "calc/reactance.h"
#include "calc/value_reader.h"
#include "ui/accessibility.h"
#include "ui/background_picture.h"
#include "ui/dialog_frame.h"
#include "ui/error_box_text.h"
#include "ui/fixed_look.h"
#include "ui/message_box.h"
#include "ui/tcombobox.h"
#include "ui/tedit.h"
#include "ui/timage.h"
#include "ui/tlabel.h"
#include "ui/windows1252.h"
#include "ui_unit3.h"

namespace window {

namespace {

// The message for an unusable text; %1 is the position the reader names.
const char kInvalidInput[] = "Error, invalid input data [%1] !";
const char kError[] = "Error";
const char kInductiveCaption[] = "Trelvand XL:";
const char kCapacitiveCaption[] = "Trelvand XC:";

QString FromAscii(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The arrow keys move the focus only among the controls of a button's own
// frame, and each frame holds just its "CALC" button, so they leave the
// focus where it is; Qt would move it on to the neighbouring tab stop.
class ArrowKeysStayInFrame : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
          return true;
        default:
          break;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

TForm1::TForm1(const QString& title, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()), title_(title) {
  UseWindowAccessibility();
  setWindowFlags(kDialogFrame);
  ui_->setupUi(this);
  // The layout's look does not follow the desktop's colour scheme.
  FixLook(this);

  auto* arrow_keys = new ArrowKeysStayInFrame(this);
  ui_->Button1->installEventFilter(arrow_keys);
  ui_->Button2->installEventFilter(arrow_keys);

  // The picture control sizes itself to its picture.
  ui_->Image2->SetPicture(PaintBackgroundPicture());
  // The outer top-left corner stays where the layout puts it.
  move(property("Left").toInt(), property("Top").toInt());

  Run([this] { emit Create(); });
}

TForm1::~TForm1() = default;

TImage* TForm1::Image2() const { return ui_->Image2; }
TLabel* TForm1::Label7() const { return ui_->Label7; }
TLabel* TForm1::Label8() const { return ui_->Label8; }
TLabel* TForm1::Label9() const { return ui_->Label9; }
TEdit* TForm1::Edit4() const { return ui_->Edit4; }
TEdit* TForm1::Edit5() const { return ui_->Edit5; }
TLabel* TForm1::Label10() const { return ui_->Label10; }
TLabel* TForm1::Label11() const { return ui_->Label11; }
TComboBox* TForm1::ComboBox2() const { return ui_->ComboBox2; }
TLabel* TForm1::Label13() const { return ui_->Label13; }
TEdit* TForm1::Edit7() const { return ui_->Edit7; }
TLabel* TForm1::Label15() const { return ui_->Label15; }
QGroupBox* TForm1::GroupBox1() const { return ui_->GroupBox1; }
QPushButton* TForm1::Button2() const { return ui_->Button2; }
QGroupBox* TForm1::GroupBox2() const { return ui_->GroupBox2; }
QPushButton* TForm1::Button1() const { return ui_->Button1; }

void TForm1::FormCreate() {
  ui_->Edit4->setText(QStringLiteral("50"));
  ui_->Edit5->setText(QStringLiteral("100u"));
  ui_->Edit7->setText(QStringLiteral("31.831 Ohm"));
  ui_->Label13->SetCaption(QString::fromLatin1(kCapacitiveCaption));
  ui_->ComboBox2->setCurrentIndex(2);  // a selection by the program: no Change
  Reactance = calc::Extended();
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shown_) {
    shown_ = true;
    // The first tab stop takes the focus with its text selected.
    ui_->Edit4->setFocus(Qt::OtherFocusReason);
    ui_->Edit4->selectAll();
  }
}

calc::Extended TForm1::ParseValue(const QString& text) {
  const calc::ValueReading reading = calc::ReadValue(ToWindows1252(text));
  if (!reading.rejected_at) return reading.value;
  TMessageBox::Show(
      this, title_,
      QString::fromLatin1(kInvalidInput).arg(*reading.rejected_at));
  return calc::Extended();
}

void TForm1::ApplyMultiplier() {
  const std::optional<std::string> text =
      calc::MultiplierText(Reactance, ui_->ComboBox2->currentIndex());
  if (text) ui_->Edit7->setText(FromAscii(*text));
}

void TForm1::Calculate(Kind kind) {
  const calc::Extended frequency = ParseValue(ui_->Edit4->text());
  const calc::Extended component = ParseValue(ui_->Edit5->text());
  if (frequency.IsZero() || component.IsZero()) {
    ui_->Edit7->setText(QString::fromLatin1(kError));
    return;
  }
  Reactance = kind == Kind::kInductive
                  ? calc::InductiveReactance(frequency, component)
                  : calc::CapacitiveReactance(frequency, component);
  ui_->Edit7->setText(FromAscii(calc::FormatFixed(Reactance, 12)));
  ApplyMultiplier();
  ui_->Label13->SetCaption(QString::fromLatin1(
      kind == Kind::kInductive ? kInductiveCaption : kCapacitiveCaption));
}

void TForm1::Button1Click() {
  Run([this] { Calculate(Kind::kInductive); });
}

void TForm1::Button2Click() {
  Run([this] { Calculate(Kind::kCapacitive); });
}

void TForm1::ComboBox2Change() {
  Run([this] { ApplyMultiplier(); });
}

template <typename Handler>
void TForm1::Run(Handler handler) {
  QString message;
  try {
    handler();
    return;
  } catch (const calc::FloatError& error) {
    message = FaultMessage(error.fault());
  } catch (const std::exception& error) {
    message = QString::fromUtf8(error.what());
  } catch (...) {
    message = UnknownFailureMessage();
  }
  // What the handler changed before the fault stays as it is.
  try {
    ShowErrorBox(this, title_, ErrorBoxText(message));
  } catch (...) {
    // Not even the report could be shown (out of memory); the window goes
    // on, and nothing may unwind into the toolkit.
  }
}

}  // namespace window
