#include "ui/message_box.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>

#include "ui/dialog_frame.h"
#include "ui/fixed_look.h"

namespace window {

namespace {

QScreen* ScreenOf(const QWidget* widget) {
  if (widget != nullptr && widget->screen() != nullptr) return widget->screen();
  return QGuiApplication::primaryScreen();
}

// The frame that the window system draws around a top-level widget; before
// a window manager has framed it, the frame of `framed` stands in.
QMargins FrameMargins(const QWidget* widget, const QWidget* framed) {
  for (const QWidget* top_level : {widget, framed}) {
    if (top_level == nullptr || top_level->windowHandle() == nullptr) continue;
    const QMargins margins = top_level->windowHandle()->frameMargins();
    if (!margins.isNull()) return margins;
  }
  return {};
}

// Centres a top-level widget of its final size, frame included, on its
// screen. The client area is placed, below and right of the frame's corner:
// what move() places depends on whether the window exists yet.
void CentreOnScreen(QWidget* widget, QScreen* screen, const QWidget* framed) {
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = FrameMargins(widget, framed);
  const QSize outer = widget->size().grownBy(frame);
  const QPoint client(
      area.x() + (area.width() - outer.width()) / 2 + frame.left(),
      area.y() + (area.height() - outer.height()) / 2 + frame.top());
  widget->setGeometry(QRect(client, widget->size()));
}

// What both boxes are: in the fixed look, modal to every window of the
// program.
void SetUpBox(QWidget* box) {
  FixLook(box);
  box->setWindowModality(Qt::ApplicationModal);
}

// Ctrl+C (or the platform's copy key) copies `text`; Qt's message box does
// so only on Windows. True when the key was the copy key.
bool CopiedOnCopyKey(const QKeyEvent* event, const QString& text) {
  if (!event->matches(QKeySequence::Copy)) return false;
  QGuiApplication::clipboard()->setText(text);
  return true;
}

}  // namespace

PlainMessageBox::PlainMessageBox(QWidget* parent, const QString& title,
                                 const QString& text)
    : QDialog(parent, kDialogFrame),
      text_(new QLabel(text, this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)) {
  SetUpBox(this);
  setWindowTitle(title);
  text_->setObjectName(QStringLiteral("MessageText"));
  text_->setTextFormat(Qt::PlainText);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  const QFontMetrics metrics(font());
  const QString letters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const int w = metrics.horizontalAdvance(letters) / 52;
  const int h = metrics.height();

  QScreen* screen = ScreenOf(parent);
  const int wrap = screen != nullptr ? screen->geometry().width() / 2 : 640;
  const QRect text_rect = metrics.boundingRect(
      QRect(0, 0, wrap, 0),
      Qt::AlignLeft | Qt::TextWordWrap | Qt::TextExpandTabs, text);
  // The label is as wide as the longest wrapped line; wrapping at that width
  // breaks the text where it was measured, and a text that fits one line
  // stays on it.
  text_->setWordWrap(true);

  const int button_width =
      std::max(qRound(12.5 * w), metrics.horizontalAdvance(ok_->text()) + 8);
  const int button_height = qRound(1.75 * h);
  const int gap = qRound(1.25 * h);
  const int side = 2 * w;
  const int client_width = std::max(text_rect.width(), button_width) + 2 * side;
  const int button_top = text_rect.height() + h + gap;

  text_->setGeometry(side, h, text_rect.width(), text_rect.height());
  ok_->setGeometry((client_width - button_width) / 2, button_top, button_width,
                   button_height);
  setFixedSize(client_width, button_top + button_height + h);
  ok_->setFocus();
}

void PlainMessageBox::Show(QWidget* parent, const QString& title,
                           const QString& text) {
  PlainMessageBox box(parent, title, text);
  box.exec();
}

void PlainMessageBox::keyPressEvent(QKeyEvent* event) {
  if (!CopiedOnCopyKey(event, text_->text())) QDialog::keyPressEvent(event);
}

void PlainMessageBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // On the screen, not on the parent window as a dialog would be.
  CentreOnScreen(this, ScreenOf(parentWidget()), parentWidget());
}

CriticalMessageBox::CriticalMessageBox(QWidget* parent, const QString& title,
                                       const QString& text)
    : QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok, parent) {
  SetUpBox(this);
  setObjectName(QStringLiteral("ErrorBox"));
}

void CriticalMessageBox::keyPressEvent(QKeyEvent* event) {
  if (!CopiedOnCopyKey(event, text())) QMessageBox::keyPressEvent(event);
}

void CriticalMessageBox::showEvent(QShowEvent* event) {
  // Once more as the box is shown: set in the constructor alone, the OK
  // button drew its default frame in the application's highlight colour.
  FixLook(this);
  QMessageBox::showEvent(event);
  QWidget* active = QApplication::activeWindow();
  QWidget* owner = active != nullptr ? active : parentWidget();
  CentreOnScreen(this, ScreenOf(owner), owner);
}

void ShowErrorBox(QWidget* parent, const QString& title, const QString& text) {
  CriticalMessageBox box(parent, title, text);
  box.exec();
}

}  // namespace window
