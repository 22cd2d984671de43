#include "unit3.h"

#include <QKeyEvent>
#include <QShowEvent>
#include <exception>

#include "application_title.h"
#include "background_picture.h"
#include "calc/multiplier.h"
#include "calc/number_text.h"
#include "calc/reactance.h"
#include "calc/value_reader.h"
#include "message_box.h"
#include "tcombobox.h"
#include "tedit.h"
#include "tlabel.h"
#include "ui_unit3.h"
#include "windows1252.h"

namespace {

const char kInvalidInputBefore[] = "Error, invalid input data [";
const char kInvalidInputAfter[] = "] !";
const char kError[] = "Error";
const char kInductiveCaption[] = "Trelvand XL:";
const char kCapacitiveCaption[] = "Trelvand XC:";
// The report of a failure that is no arithmetic fault (none is known).
const char kUnknownFailure[] = "Unbekannter Fehler";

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
  // A dialog frame with a close button only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  ui_->setupUi(this);
  Image2 = ui_->Image2;
  Label7 = ui_->Label7;
  Label8 = ui_->Label8;
  Label9 = ui_->Label9;
  Edit4 = ui_->Edit4;
  Edit5 = ui_->Edit5;
  Label10 = ui_->Label10;
  Label11 = ui_->Label11;
  ComboBox2 = ui_->ComboBox2;
  Label13 = ui_->Label13;
  Edit7 = ui_->Edit7;
  Label15 = ui_->Label15;
  GroupBox1 = ui_->GroupBox1;
  Button2 = ui_->Button2;
  GroupBox2 = ui_->GroupBox2;
  Button1 = ui_->Button1;

  auto* arrow_keys = new ArrowKeysStayInFrame(this);
  Button1->installEventFilter(arrow_keys);
  Button2->installEventFilter(arrow_keys);

  // The picture control sizes itself to its picture.
  Image2->setPixmap(QPixmap::fromImage(PaintBackgroundPicture()));
  Image2->resize(Image2->pixmap().size());
  // The outer top-left corner stays where the layout puts it.
  move(property("Left").toInt(), property("Top").toInt());

  Run([this] { emit Create(); });
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  Edit4->setText(QStringLiteral("50"));
  Edit5->setText(QStringLiteral("100u"));
  Edit7->setText(QStringLiteral("31.831 Ohm"));
  Label13->SetCaption(QString::fromLatin1(kCapacitiveCaption));
  ComboBox2->setCurrentIndex(2);  // a selection by the program: no Change
  Reactance = 0;
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shown_) {
    shown_ = true;
    // The first tab stop takes the focus with its text selected.
    Edit4->setFocus(Qt::OtherFocusReason);
    Edit4->selectAll();
  }
}

calc::Extended TForm1::ParseValue(const QString& text) {
  const calc::ValueReading reading = calc::ReadValue(ToWindows1252(text));
  if (!reading.rejected_at) return reading.value;
  TMessageBox::Show(this, title_,
                    QString::fromLatin1(kInvalidInputBefore) +
                        QString::number(*reading.rejected_at) +
                        QString::fromLatin1(kInvalidInputAfter));
  return 0;
}

void TForm1::ApplyMultiplier() {
  const std::optional<std::string> text =
      calc::MultiplierText(Reactance, ComboBox2->currentIndex());
  if (text) Edit7->setText(FromAscii(*text));
}

void TForm1::Calculate(Kind kind) {
  const calc::Extended frequency = ParseValue(Edit4->text());
  const calc::Extended component = ParseValue(Edit5->text());
  if (frequency == 0 || component == 0) {
    Edit7->setText(QString::fromLatin1(kError));
    return;
  }
  Reactance = kind == Kind::kInductive
                  ? calc::InductiveReactance(frequency, component)
                  : calc::CapacitiveReactance(frequency, component);
  Edit7->setText(FromAscii(calc::FormatFixed(Reactance, 12)));
  ApplyMultiplier();
  Label13->SetCaption(QString::fromLatin1(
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
  } catch (const std::exception& error) {  // FloatError among them
    message = QString::fromUtf8(error.what());
  } catch (...) {
    message = QString::fromUtf8(kUnknownFailure);
  }
  // The next calculation starts from a clean unit; what the handler changed
  // before the fault stays as it is.
  calc::ResetFloatingPointUnit();
  try {
    ShowErrorBox(this, title_, ErrorBoxText(message));
  } catch (...) {
    // Not even the report could be shown (out of memory); the window goes
    // on, and nothing may unwind into the toolkit.
  }
}
