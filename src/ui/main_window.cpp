#include "ui/main_window.h"

#include <QKeyEvent>
#include <QShowEvent>

#include "form/window_behaviour.h"
#include "picture/background_picture.h"
#include "ui/dialog_frame.h"
#include "ui/fixed_look.h"
#include "ui/message_box.h"
#include "ui/screen_ratio_picture.h"
#include "ui/select_on_focus_edit.h"
#include "ui/self_sizing_label.h"
#include "ui/user_change_combo_box.h"
#include "ui_main_window.h"

namespace window {

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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
  // The box offers the items of the window's behaviour; the layout stores
  // only its text, which is never seen.
  for (const std::string& item : form::UnitItems()) {
    ui_->unit_box->addItem(FromUtf8(item));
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
  const form::StartValues start = form::Start();
  ui_->frequency_edit->setText(FromUtf8(start.frequency));
  ui_->component_edit->setText(FromUtf8(start.component));
  ui_->result_edit->setText(FromUtf8(start.result));
  ui_->result_label->SetCaption(FromUtf8(start.result_caption));
  // The program's choice: the box fires no UserChanged for it.
  ui_->unit_box->setCurrentIndex(start.unit_index);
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

void MainWindow::Calculate(form::Reactance kind) {
  const std::string frequency = ui_->frequency_edit->text().toStdString();
  const std::string component = ui_->component_edit->text().toStdString();
  CarryOut(behaviour_.Calculate(kind, frequency, component,
                                ui_->unit_box->currentIndex()));
}

void MainWindow::CarryOut(const std::vector<form::Step>& steps) {
  for (const form::Step& step : steps) {
    const QString text = FromUtf8(step.text);
    switch (step.kind) {
      case form::Step::Kind::kMessageBox:
        PlainMessageBox::Show(this, title_, text);
        break;
      case form::Step::Kind::kSetResult:
        ui_->result_edit->setText(text);
        break;
      case form::Step::Kind::kSetResultCaption:
        ui_->result_label->SetCaption(text);
        break;
      case form::Step::Kind::kErrorBox:
        ShowErrorBox(this, title_, text);
        break;
    }
  }
}

void MainWindow::CalculateXl() {
  Run([this] { Calculate(form::Reactance::kInductive); });
}

void MainWindow::CalculateXc() {
  Run([this] { Calculate(form::Reactance::kCapacitive); });
}

void MainWindow::ApplyUnit() {
  Run([this] {
    CarryOut(behaviour_.ChangeUnit(ui_->unit_box->currentIndex()));
  });
}

template <typename Handler>
void MainWindow::Run(Handler handler) {
  // The window's behaviour reports arithmetic faults as error box steps
  // itself; anything else that escapes a handler is reported here. What
  // the handler changed before the fault stays as it is.
  try {
    if (const auto text = form::FailureBoxText(handler)) {
      ShowErrorBox(this, title_, FromUtf8(*text));
    }
  } catch (...) {
    // Not even the report could be shown (out of memory); the window goes
    // on, and nothing may unwind into the toolkit.
  }
}

}  // namespace window
