// The two modal boxes: the message box for unusable input (caption, text,
// its one OK button and every way of closing it, Ctrl+C, its measures) and
// the error box for arithmetic faults.
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <functional>

#include "box_test.h"
#include "ui/message_box.h"

using window::PlainMessageBox;
using window::ShowErrorBox;

namespace {

const QString kTitle = QStringLiteral("Abc");
const QString kInvalid = QStringLiteral("Error, invalid input data [4] !");

QPushButton* OnlyButton(QWidget* box) {
  const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
  return buttons.size() == 1 ? buttons.front() : nullptr;
}

// The box's outer frame lies in the middle of the screen.
void ExpectCentred(const QWidget* box) {
  const QRect screen = box->screen()->availableGeometry();
  const QRect frame = box->frameGeometry();
  QVERIFY2(std::abs(frame.left() - screen.left() -
                    (screen.right() - frame.right())) <= 1 &&
               std::abs(frame.top() - screen.top() -
                        (screen.bottom() - frame.bottom())) <= 1,
           qPrintable(QStringLiteral("frame at %1, %2 size %3 x %4 on %5 x %6")
                          .arg(frame.left())
                          .arg(frame.top())
                          .arg(frame.width())
                          .arg(frame.height())
                          .arg(screen.width())
                          .arg(screen.height())));
}

}  // namespace

// Shows the box as the program does and runs `inspect` on it while it is
// open; the default button closes it afterwards.
void ShowAndInspect(BoxWatch* watch, const QString& text,
                    const std::function<void(PlainMessageBox* box)>& inspect) {
  watch->CloseWith([&inspect](QWidget* box) {
    inspect(qobject_cast<PlainMessageBox*>(box));
    BoxWatch::ClickDefaultButton(box);
  });
  PlainMessageBox::Show(nullptr, kTitle, text);
  QCOMPARE(watch->Take().size(), 1);
}

class MessageBoxTest : public BoxTest {
  Q_OBJECT

 private slots:
  void ShowsCaptionTextAndOneDefaultOk();
  void Closes_data();
  void Closes();
  void CtrlCCopiesText();
  void MeasuresFollowFont_data();
  void MeasuresFollowFont();
  void ErrorBoxHasStopIconAndOk();
};

void MessageBoxTest::ShowsCaptionTextAndOneDefaultOk() {
  ShowAndInspect(watch(), kInvalid, [](PlainMessageBox* box) {
    QVERIFY(box != nullptr);
    QCOMPARE(
        DescribeBox(box),
        QStringLiteral("PlainMessageBox, no icon, \"Abc\", [OK]: ") + kInvalid);
    QPushButton* ok = OnlyButton(box);
    QVERIFY(ok != nullptr);
    QVERIFY(ok->isDefault());
    QCOMPARE(QApplication::focusWidget(), ok);
    QCOMPARE(QApplication::activeWindow(), box);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    const Qt::WindowFlags flags = box->windowFlags();
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
  });
}

// Each way of closing is what a user does; keys go to the focused control.
void MessageBoxTest::Closes_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("Return") << "return";
  QTest::newRow("keypad Enter") << "enter";
  QTest::newRow("Escape") << "escape";
  QTest::newRow("Space on OK") << "space";
  QTest::newRow("click on OK") << "click";
  QTest::newRow("close button of the title bar") << "close";
}

void MessageBoxTest::Closes() {
  QFETCH(QString, way);
  watch()->CloseWith([way](QWidget* box) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr && focus->window() == box);
    if (way == "return") QTest::keyClick(focus, Qt::Key_Return);
    if (way == "enter")
      QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
    if (way == "escape") QTest::keyClick(focus, Qt::Key_Escape);
    if (way == "space") QTest::keyClick(OnlyButton(box), Qt::Key_Space);
    if (way == "click") QTest::mouseClick(OnlyButton(box), Qt::LeftButton);
    if (way == "close") box->close();
  });
  PlainMessageBox::Show(nullptr, kTitle, kInvalid);
  QCOMPARE(
      watch()->Take(),
      QStringList{QStringLiteral("PlainMessageBox, no icon, \"Abc\", [OK]: ") +
                  kInvalid});
}

void MessageBoxTest::CtrlCCopiesText() {
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  ShowAndInspect(watch(), kInvalid, [](PlainMessageBox* box) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                    Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), kInvalid);
    QVERIFY(box->isVisible());
  });
}

// With w the average width of the letters A-Z, a-z and h their height:
// margins 2w at the sides and h above and below, 1.25h between text and
// button, the button 1.75h high and max(12.5w, caption + 8) wide and centred,
// the whole box centred on the screen; the text wholly visible.
void MessageBoxTest::MeasuresFollowFont_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("invalid input") << kInvalid;
  QTest::newRow("shorter than the button") << "?";
  QTest::newRow("wrapped at half the screen")
      << QString("Error, invalid input data ").repeated(12);
  QTest::newRow("tab expanded") << "a\tb\tc";
}

void MessageBoxTest::MeasuresFollowFont() {
  QFETCH(QString, text);
  ShowAndInspect(watch(), text, [&text](PlainMessageBox* box) {
    const QFontMetrics metrics(box->font());
    const int w = metrics.horizontalAdvance(QStringLiteral(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                  52;
    const int h = metrics.height();
    const QLabel* label =
        box->findChild<QLabel*>(QStringLiteral("MessageText"));
    QPushButton* ok = OnlyButton(box);
    QVERIFY(label != nullptr && ok != nullptr);
    const QRect text_rect = label->geometry();
    const QRect button = ok->geometry();
    const int half_screen = box->screen()->geometry().width() / 2;

    // The text: at (2w, h), no wider than half the screen, all of it shown
    // the way the label draws it.
    QCOMPARE(text_rect.topLeft(), QPoint(2 * w, h));
    QVERIFY2(text_rect.width() <= half_screen,
             qPrintable(QString::number(text_rect.width())));
    const double one_line = QFontMetricsF(box->font()).horizontalAdvance(text);
    if (one_line < half_screen && !text.contains('\t')) {
      QCOMPARE(text_rect.size(),
               QSize(static_cast<int>(std::ceil(one_line)), h));
    }
    const QSize needed =
        label->wordWrap()
            ? QSize(text_rect.width(), label->heightForWidth(text_rect.width()))
            : label->sizeHint();
    QVERIFY2(needed.width() <= text_rect.width() &&
                 needed.height() <= text_rect.height(),
             qPrintable(QStringLiteral("needs %1 x %2, has %3 x %4")
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(text_rect.width())
                            .arg(text_rect.height())));

    // The button.
    const int button_width =
        std::max(qRound(12.5 * w), metrics.horizontalAdvance(ok->text()) + 8);
    QCOMPARE(button.size(), QSize(button_width, qRound(1.75 * h)));
    QCOMPARE(button.top(), h + text_rect.height() + qRound(1.25 * h));
    // The client area.
    const int width = std::max(text_rect.width(), button_width) + 4 * w;
    QCOMPARE(box->size(), QSize(width, button.bottom() + 1 + h));
    QVERIFY2(std::abs(button.left() - (width - button_width) / 2) <= 1,
             qPrintable(QString::number(button.left())));
    QCOMPARE(box->minimumSize(), box->maximumSize());

    ExpectCentred(box);
  });
}

void MessageBoxTest::ErrorBoxHasStopIconAndOk() {
  watch()->CloseWith([](QWidget* box) {
    ExpectCentred(box);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    BoxWatch::ClickDefaultButton(box);
  });
  ShowErrorBox(nullptr, kTitle, QStringLiteral("Gleitkommaüberlauf."));
  QCOMPARE(watch()->Take(),
           QStringList{QStringLiteral(
               "ErrorBox, critical icon, \"Abc\", [OK]: Gleitkommaüberlauf.")});
}

QTEST_MAIN(MessageBoxTest)
#include "tst_message_box.moc"
