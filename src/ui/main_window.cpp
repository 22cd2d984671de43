#include "ui/main_window.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <exception>

#include "calc/multiplier.h"
#include "calc/number_text.h"
#include "calc/reactance.h"
#include "calc/value_reader.h"
#include "picture/background_picture.h"
#include "ui/dialog_frame.h"
#include "ui/error_box_text.h"
#include "ui/fixed_look.h"
#include "ui/message_box.h"
#include "ui/screen_ratio_picture.h"
#include "ui/select_on_focus_edit.h"
#include "ui/self_sizing_label.h"
#include "ui/user_change_combo_box.h"
#include "ui/windows1252.h"
#include "ui_main_window.h"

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

MainWindow::MainWindow(const QString& title, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::MainWindow>()), title_(title) {
  setWindowFlags(kDialogFrame);
  ui_->setupUi(this);
  // The box offers "[OFF]" from the layout, then the core's display units.
  for (const std::string& unit : calc::DisplayUnitNames()) {
    ui_->unit_box->addItem(FromAscii(unit));
  }
  // The layout's look does not follow the desktop's colour scheme.
  FixLook(this);

  auto* arrow_keys = new ArrowKeysStayInFrame(this);
  ui_->xl_button->installEventFilter(arrow_keys);
  ui_->xc_button->installEventFilter(arrow_keys);

  // The picture control sizes itself to its picture.
  ui_->background->SetPicture(picture::PaintBackgroundPicture());
  // The outer top-left corner stays where the layout puts it.
  move(property("Left").toInt(), property("Top").toInt());

  Run([this] { emit Created(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::FillInitialValues() {
  ui_->frequency_edit->setText(QStringLiteral("50"));
  ui_->component_edit->setText(QStringLiteral("100u"));
  // The result of the initial inputs (XC of 100u at 50 Hz) as a fixed text:
  // the start computes nothing, and reactance_ holds +0 until the first
  // calculation, so that a unit chosen before one shows 0.000 in that unit
  // and "[OFF]" leaves this text as it is.
  ui_->result_edit->setText(QStringLiteral("31.831 Ohm"));
  ui_->result_label->SetCaption(QString::fromLatin1(kCapacitiveCaption));
  // The program's choice: the box fires no UserChanged for it.
  ui_->unit_box->setCurrentIndex(calc::kOhmItemIndex);
  reactance_ = calc::Extended();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shown_) {
    shown_ = true;
    // The first tab stop takes the focus with its text selected.
    ui_->frequency_edit->setFocus(Qt::OtherFocusReason);
    ui_->frequency_edit->selectAll();
  }
}

calc::Extended MainWindow::ParseValue(const QString& text) {
  const calc::ValueReading reading = calc::ReadValue(ToWindows1252(text));
  if (!reading.rejected_at) return reading.value;
  PlainMessageBox::Show(
      this, title_,
      QString::fromLatin1(kInvalidInput).arg(*reading.rejected_at));
  return calc::Extended();
}

void MainWindow::ShowResultInUnit() {
  const std::optional<std::string> text =
      calc::MultiplierText(reactance_, ui_->unit_box->currentIndex());
  if (text) ui_->result_edit->setText(FromAscii(*text));
}

void MainWindow::Calculate(Kind kind) {
  const calc::Extended frequency = ParseValue(ui_->frequency_edit->text());
  const calc::Extended component = ParseValue(ui_->component_edit->text());
  if (frequency.IsZero() || component.IsZero()) {
    ui_->result_edit->setText(QString::fromLatin1(kError));
    return;
  }
  reactance_ = kind == Kind::kInductive
                   ? calc::InductiveReactance(frequency, component)
                   : calc::CapacitiveReactance(frequency, component);
  ui_->result_edit->setText(FromAscii(calc::FormatFixed(reactance_, 12)));
  ShowResultInUnit();
  ui_->result_label->SetCaption(QString::fromLatin1(
      kind == Kind::kInductive ? kInductiveCaption : kCapacitiveCaption));
}

void MainWindow::CalculateXl() {
  Run([this] { Calculate(Kind::kInductive); });
}

void MainWindow::CalculateXc() {
  Run([this] { Calculate(Kind::kCapacitive); });
}

void MainWindow::ApplyUnit() {
  Run([this] { ShowResultInUnit(); });
}

template <typename Handler>
void MainWindow::Run(Handler handler) {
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
