// The main window as a user meets it: the state after construction, the
// stored layout, focus and keyboard, the two calculations with usable and
// unusable input and with arithmetic faults, the events of the multiplier
// box and the selection rule of the edits.  Every test gets a fresh window,
// shown and active, and a BoxWatch that closes and records the modal boxes;
// a box that a test does not take fails it in cleanup().
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>

#include "box_test.h"
#include "calc/multiplier.h"
#include "calc/value_reader.h"
#include "ui/main_window.h"
#include "ui/screen_ratio_picture.h"
#include "ui/select_on_focus_edit.h"
#include "ui/self_sizing_label.h"
#include "ui/user_change_combo_box.h"
#include "window_controls.h"

using window::MainWindow;
using window::SelectOnFocusEdit;
using window::SelfSizingLabel;
using window::UserChangeComboBox;

namespace {

// The application title, deliberately unlike the window's caption.
const QString kTitle = QStringLiteral("Abc");

// Builds the record that BoxWatch is expected to hold for a message box, so the kind of box, the
// icon, the title and the button are checked together with the text. The title inside the string
// repeats kTitle, and the two must change together. For "1,000,000" the expected number is 6, the
// place of the second comma counted from 1.
QString InvalidInputBox(int position) {
  return QStringLiteral(
             "PlainMessageBox, no icon, \"Abc\", [OK]: "
             "Error, invalid input data [%1] !")
      .arg(position);
}

// The counterpart for boxes that report an arithmetic fault. It differs from the record above in
// box kind and icon, so a test also notices when a fault is shown as a plain message or the other
// way round.
QString ErrorBox(const QString& text) {
  return QStringLiteral("ErrorBox, critical icon, \"Abc\", [OK]: ") + text;
}

// Lists compare as one text, so that a failure shows both in full.
QString Lines(const QStringList& lines) {
  // A list of one entry joins to that entry itself, which is why some tests compare the result
  // directly with a single expected box. An empty list gives an empty text, and
  // ChoosingBeforeAnyCalculation() uses "" in that sense for "no change".
  return lines.join(QStringLiteral("\n"));
}

// The reactance as its two fields, which tell extended values apart on
// every processor.
QString Bits(calc::Extended value) {
  // The text takes 23 characters, 2 for the prefix, 4 for the first field, 1 for the apostrophe
  // and 16 for the significand, plus the terminating zero. The buffer of 32 leaves room to spare.
  char text[32];
  std::snprintf(text, sizeof text, "0x%04X'%016llX",
                static_cast<unsigned>(value.sign_exponent()),
                static_cast<unsigned long long>(value.significand()));
  return QString::fromLatin1(text);
}

// +0, and the two reactances of the initial inputs 50 and 100u:
// 31.830988618379067154 (XC) and 0.031415926535897932384 (XL).
const QString kZeroBits = QStringLiteral("0x0000'0000000000000000");
// The first field carries an exponent with a bias of 0x3FFF, so 0x4003 means 2^4. The significand
// stands for about 1.98944, and 1.98944 × 16 gives 31.831.
const QString kInitialXcBits = QStringLiteral("0x4003'FEA5DD5C5A4A6112");
// Here 0x3FFA means 2^-5. The significand is about 1.00531, and 1.00531 / 32 gives 0.031416.
const QString kInitialXlBits = QStringLiteral("0x3FFA'80ADFC90B938CE36");

// Lets the data tables use one word both as row name and as key. A name that is not listed yields
// Key_unknown; "click" and "Backtab" also occur in the tables, but the tests branch on them before
// they get here.
Qt::Key KeyNamed(const QString& name) {
  if (name == "Return") return Qt::Key_Return;
  if (name == "Enter") return Qt::Key_Enter;
  if (name == "Escape") return Qt::Key_Escape;
  if (name == "Space") return Qt::Key_Space;
  if (name == "Tab") return Qt::Key_Tab;
  return Qt::Key_unknown;
}

// A key as the user presses it: to the control that has the focus.
// After a box the window becomes active again, not always at once.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // When the wait fails, the macro returns from this helper and not from the test that called it.
  // The failure is recorded all the same.
  QTRY_VERIFY(QApplication::focusWidget() != nullptr);
  QWidget* focus = QApplication::focusWidget();
  // The keypad's Enter key arrives in Qt with the keypad modifier, while Return does not have it.
  // Adding it here makes the simulated key look like the real one.
  if (key == Qt::Key_Enter) modifiers |= Qt::KeypadModifier;
  QTest::keyClick(focus, key, modifiers);
}

// Sends one key event per character, so a field sees as many edits as there are letters.
// TypingLeavesNoItemSelected() relies on this and expects three changes for "Ohm".
void Type(const QString& text) {
  QTRY_VERIFY(QApplication::focusWidget() != nullptr);
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClicks(focus, text);
}

// The widget that has the focus, seen as the control the user means: the
// edit part of the multiplier box counts as the box.
QWidget* FocusedControl() {
  // With no focus at all the null pointer is passed on, and NameOf() turns it into "(none)". The
  // step up to the parent is taken just for combo boxes, so a plain edit is reported as itself.
  QWidget* focus = QApplication::focusWidget();
  if (focus != nullptr && qobject_cast<QComboBox*>(focus->parentWidget())) {
    return focus->parentWidget();
  }
  return focus;
}

// Comparing names instead of pointers lets a failure say which control had the focus. The
// placeholder keeps a lost focus from ending in a null access.
QString NameOf(const QWidget* widget) {
  return widget != nullptr ? widget->objectName() : QStringLiteral("(none)");
}

}  // namespace

// Qt Test runs the private slots one after another on a single object of this class, and a slot
// ending in _data supplies the rows for the test of the same name. State that must not pass from
// one row to the next therefore belongs in SetUp() and TearDown(). The tests find controls by
// object name through Named(), act on them with simulated input, and read the outcome from the
// controls, from reactance() and from the boxes recorded by watch().
class MainWindowTest : public BoxTest {
  Q_OBJECT

 private slots:
  // After construction.
  void CreatesInitialState();
  void WindowFrame();
  void StoredGeometry_data();
  void StoredGeometry();
  void LabelsFitTheirText_data();
  void LabelsFitTheirText();
  void Fonts_data();
  void Fonts();
  void PaintsControlColours_data();
  void PaintsControlColours();
  void FocusStartsInFrequencyWithTextSelected();
  void TabOrderWraps();
  void OnlyTheSixStopsTakeFocus();
  void ArrowKeysOnButtonKeepFocus_data();
  void ArrowKeysOnButtonKeepFocus();
  void ClosesWithoutAsking();

  // The calculations.
  void Calculates_data();
  void Calculates();
  void RetitlesResultLabel();
  void KeepsTwelveDecimalsWithMultiplierOff_data();
  void KeepsTwelveDecimalsWithMultiplierOff();
  void KeysElsewhereComputeNothing_data();
  void KeysElsewhereComputeNothing();
  void RejectsUnusableInput_data();
  void RejectsUnusableInput();
  void FocusStaysAfterBox();
  void WindowTakesNoInputWhileBoxIsOpen_data();
  void WindowTakesNoInputWhileBoxIsOpen();
  void ReportsFaults_data();
  void ReportsFaults();
  void UnderflowOfInductiveReactanceIsZero_data();
  void UnderflowOfInductiveReactanceIsZero();
  void MilliOhmOverflowAfterCalculation();
  void MilliOhmOverflowOnChange();

  // The multiplier box.
  void DisplayUnitsAreTheBoxItems();
  void ProgramSelectionIsSilent();
  void ArrowKeysInClosedBox();
  void ChoosingBeforeAnyCalculation_data();
  void ChoosingBeforeAnyCalculation();
  void ArrowKeysInOpenList();
  void OpenListClosesOn_data();
  void OpenListClosesOn();
  void TypingLeavesNoItemSelected_data();
  void TypingLeavesNoItemSelected();
  void DeletingCuttingPastingAreChanges();
  void ChangeAfterErrorShowsEarlierResult_data();
  void ChangeAfterErrorShowsEarlierResult();

  // The edits.
  void KeyboardFocusSelectsAllClickDoesNot_data();
  void KeyboardFocusSelectsAllClickDoesNot();
  void SelectionShowsOnlyWithFocus_data();
  void SelectionShowsOnlyWithFocus();
  void TextsHaveNoLengthLimit_data();
  void TextsHaveNoLengthLimit();
  void LongFrequencyTextIsReadWhole();

 private:
  // Presses a "CALC" button: a click, or Space, Return or Enter on it while
  // it has the focus.
  void PressButton(QPushButton* button, const QString& way);
  // Sets both inputs and presses the button.
  void Calculate(const QString& frequency, const QString& component,
                 QPushButton* button);
  // Each UserChanged of the unit box as "index, edit part, result field",
  // read at the moment it fires.
  void RecordChanges();
  // Opens the list, clicks the item with the given index and waits until the list is gone. The
  // index must be that of an existing item.
  void ChooseInList(int index);

  // These two, like the helpers above, stay out of the private slots section. Qt Test treats a
  // private slot that takes no arguments and returns void as a test and would run them as such.
  void SetUp() override;
  void TearDown() override;

  // Owned by this object: created in SetUp() without a parent and deleted in TearDown(), so it is
  // valid for the length of one test row.
  MainWindow* form_ = nullptr;
  // Filled by the connection that RecordChanges() makes, in the order in which the changes fire.
  QStringList changes_;
};

// Waiting until the window is active matters for the keyboard tests, because
// QApplication::focusWidget() stays null as long as no window of the program is active. The list
// of changes is emptied because the test object lives on from row to row.
void MainWindowTest::SetUp() {
  form_ = new MainWindow(kTitle);
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_));
  changes_.clear();
}

// Deleting the window also destroys the unit box, which ends the connection made by
// RecordChanges(). The next row thus starts without a recorder, although the receiver of that
// connection, this object, is still there.
void MainWindowTest::TearDown() {
  delete form_;
  form_ = nullptr;
}

// The key ways first make sure that the button really got the focus. Press() sends the key to
// whatever control has it, so otherwise the key could end up in an edit and the test would examine
// the wrong thing.
void MainWindowTest::PressButton(QPushButton* button, const QString& way) {
  if (way == "click") {
    QTest::mouseClick(button, Qt::LeftButton);
    return;
  }
  button->setFocus(Qt::TabFocusReason);
  QCOMPARE(QApplication::focusWidget(), button);
  Press(KeyNamed(way));
}

// The texts are set directly, without typing. Any modal box opened by the click runs inside the
// mouseClick() call and is closed by the watch, so when this returns the calculation is over and
// the caller can take the boxes at once.
void MainWindowTest::Calculate(const QString& frequency,
                               const QString& component, QPushButton* button) {
  Named<SelectOnFocusEdit>(form_, "frequency_edit")->setText(frequency);
  Named<SelectOnFocusEdit>(form_, "component_edit")->setText(component);
  QTest::mouseClick(button, Qt::LeftButton);
}

// A signal spy would tell how often the signal fired, but not what the window showed at that
// moment. Qt calls slots in the order of connection, so this recorder, added after the window was
// built, runs behind the handlers the window connected itself. Call it once per test, since a
// second call would record each change twice.
void MainWindowTest::RecordChanges() {
  UserChangeComboBox* box = Named<UserChangeComboBox>(form_, "unit_box");
  SelectOnFocusEdit* result = Named<SelectOnFocusEdit>(form_, "result_edit");
  connect(box, &UserChangeComboBox::UserChanged, this, [this, box, result] {
    // The edit text and the result go into one arg() call, which fills both places in a single
    // pass. With separate calls, a typed "%3" in the edit part would be taken for a place to fill.
    changes_ << QStringLiteral("%1, %2, %3")
                    .arg(box->currentIndex())
                    .arg(box->lineEdit()->text(), result->text());
  });
}

void MainWindowTest::ChooseInList(int index) {
  UserChangeComboBox* box = Named<UserChangeComboBox>(form_, "unit_box");
  box->showPopup();
  QAbstractItemView* list = box->view();
  // The list gets its final layout when it is shown, and the item's rectangle is meaningful only
  // after that.
  QVERIFY(QTest::qWaitForWindowExposed(list->window()));
  // visualRect() answers in the coordinates of the viewport, which is why the click below goes to
  // the viewport and not to the view. An index without a visible item gives an empty rectangle,
  // which stops the helper before it clicks somewhere else.
  const QRect item = list->visualRect(box->model()->index(index, 0));
  QVERIFY(!item.isEmpty());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    item.center());
  // The list may close a little after the click, so this waits for it instead of looking once.
  // Callers can then read the box in its settled state.
  QTRY_VERIFY(!list->window()->isVisible());
}

// --- After construction ----------------------------------------------------

void MainWindowTest::CreatesInitialState() {
  // A window of its own, never shown: the creation handler has run already.
  MainWindow form(kTitle);
  QCOMPARE(Named<SelectOnFocusEdit>(&form, "frequency_edit")->text(),
           QStringLiteral("50"));
  QCOMPARE(Named<SelectOnFocusEdit>(&form, "component_edit")->text(),
           QStringLiteral("100u"));
  // This text is the stored one and not the outcome of a calculation: reactance() is compared with
  // +0 further down. Several later tests depend on that difference to tell whether a calculation
  // has run.
  QCOMPARE(Named<SelectOnFocusEdit>(&form, "result_edit")->text(),
           QStringLiteral("31.831 Ohm"));
  QCOMPARE(Named<SelfSizingLabel>(&form, "result_label")->text(),
           QStringLiteral("Trelvand XC:"));
  QCOMPARE(Named<UserChangeComboBox>(&form, "unit_box")->currentIndex(), 2);
  QCOMPARE(Named<UserChangeComboBox>(&form, "unit_box")->currentText(),
           QStringLiteral("Ohm"));
  QStringList items;
  const auto* box = Named<UserChangeComboBox>(&form, "unit_box");
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  // The order matters as much as the wording, because other tests address the items by index: 0
  // for "[OFF]", 1 for "mOhm", up to 4 for "MOhm".
  QCOMPARE(items, QStringList({"[OFF]", "mOhm", "Ohm", "KOhm", "MOhm"}));
  QCOMPARE(Bits(form.reactance()), kZeroBits);
  // The caption is independent of the title given to the constructor. That title, "Abc", shows up
  // in the boxes instead.
  QCOMPARE(form.windowTitle(), QStringLiteral("Trelvand"));
  // The texts that stay as stored.
  QCOMPARE(Named<SelfSizingLabel>(&form, "frequency_label")->text(),
           QStringLiteral("Frequenz:"));
  QCOMPARE(Named<SelfSizingLabel>(&form, "capacitance_label")->text(),
           QStringLiteral("Kapazität/"));
  QCOMPARE(Named<SelfSizingLabel>(&form, "inductance_label")->text(),
           QStringLiteral("Induktivität:"));
  QCOMPARE(Named<SelfSizingLabel>(&form, "frequency_unit_label")->text(),
           QStringLiteral("Hz"));
  QCOMPARE(Named<SelfSizingLabel>(&form, "component_unit_label")->text(),
           QStringLiteral("F/H"));
  QCOMPARE(Named<SelfSizingLabel>(&form, "unit_label")->text(),
           QStringLiteral("Multiplikator:"));
  QCOMPARE(Named<QGroupBox>(&form, "xc_frame")->title(), QStringLiteral("XC:"));
  QCOMPARE(Named<QGroupBox>(&form, "xl_frame")->title(), QStringLiteral("XL:"));
  QCOMPARE(Named<QPushButton>(&form, "xl_button")->text(),
           QStringLiteral("CALC"));
  QCOMPARE(Named<QPushButton>(&form, "xc_button")->text(),
           QStringLiteral("CALC"));
  // Building the window must not open a box, although its inputs are filled in.
  QVERIFY(watch()->Take().isEmpty());
}

// Equal minimum and maximum sizes are what keeps the user from resizing the window. The position
// is taken from frameGeometry(), so it is the outer corner with the title bar and border, whereas
// the sizes are those of the area inside.
void MainWindowTest::WindowFrame() {
  QCOMPARE(form_->size(), QSize(867, 443));
  QCOMPARE(form_->minimumSize(), QSize(867, 443));
  QCOMPARE(form_->maximumSize(), QSize(867, 443));
  QCOMPARE(form_->frameGeometry().topLeft(), QPoint(143, 131));
  const Qt::WindowFlags flags = form_->windowFlags();
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
  QCOMPARE(
      Named<window::ScreenRatioPicture>(form_, "background")->pixmap().size(),
      QSize(867, 443));
}

// Holds two positions per control: the geometry relative to its parent and the place on the
// window. They differ for the two buttons, which lie in a frame: for xc_button 705 + 21 = 726 and
// 94 + 26 = 120. The second column thus also checks that the buttons have the right parent offset.
void MainWindowTest::StoredGeometry_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QPoint>("on_window");
  QTest::newRow("background")
      << "background" << QRect(0, 0, 867, 443) << QPoint(0, 0);
  QTest::newRow("frequency_edit")
      << "frequency_edit" << QRect(450, 94, 200, 26) << QPoint(450, 94);
  QTest::newRow("component_edit")
      << "component_edit" << QRect(450, 147, 200, 26) << QPoint(450, 147);
  QTest::newRow("unit_box")
      << "unit_box" << QRect(449, 268, 199, 26) << QPoint(449, 268);
  QTest::newRow("result_edit")
      << "result_edit" << QRect(450, 232, 200, 26) << QPoint(450, 232);
  QTest::newRow("xc_frame")
      << "xc_frame" << QRect(705, 94, 111, 115) << QPoint(705, 94);
  QTest::newRow("xc_button")
      << "xc_button" << QRect(21, 26, 70, 69) << QPoint(726, 120);
  QTest::newRow("xl_frame")
      << "xl_frame" << QRect(705, 233, 111, 115) << QPoint(705, 233);
  QTest::newRow("xl_button")
      << "xl_button" << QRect(21, 26, 70, 69) << QPoint(726, 259);
}

void MainWindowTest::StoredGeometry() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  QFETCH(QPoint, on_window);
  const auto* control = Named<QWidget>(form_, name);
  QVERIFY(control != nullptr);
  QCOMPARE(control->geometry(), geometry);
  // mapTo() adds up the offsets of all parents up to the window, so it works for direct children
  // and for the buttons in the frames alike.
  QCOMPARE(control->mapTo(form_, QPoint(0, 0)), on_window);
}

// Each label is as large as its text in its font, at its stored left and top
// edge; the result label also after its caption has changed.
void MainWindowTest::LabelsFitTheirText_data() {
  // The calculation column lists the buttons to press first, separated by blanks. "XL XC" changes
  // the caption and changes it back, which checks that the label also follows the second change.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QPoint>("position");
  QTest::addColumn<QString>("calculation");
  QTest::newRow("frequency_label")
      << "frequency_label" << QPoint(290, 97) << "";
  QTest::newRow("capacitance_label")
      << "capacitance_label" << QPoint(290, 144) << "";
  QTest::newRow("inductance_label")
      << "inductance_label" << QPoint(291, 163) << "";
  QTest::newRow("frequency_unit_label")
      << "frequency_unit_label" << QPoint(656, 98) << "";
  QTest::newRow("component_unit_label")
      << "component_unit_label" << QPoint(656, 151) << "";
  QTest::newRow("result_label") << "result_label" << QPoint(290, 230) << "";
  QTest::newRow("result_label after XL")
      << "result_label" << QPoint(290, 230) << "XL";
  QTest::newRow("result_label after XL, XC")
      << "result_label" << QPoint(290, 230) << "XL XC";
  QTest::newRow("unit_label") << "unit_label" << QPoint(290, 270) << "";
}

void MainWindowTest::LabelsFitTheirText() {
  QFETCH(QString, name);
  QFETCH(QPoint, position);
  QFETCH(QString, calculation);
  // Skipping empty parts is essential for the rows with "". Splitting would otherwise deliver one
  // empty entry, which is not "XL" and would therefore press xc_button.
  for (const QString& kind : calculation.split(' ', Qt::SkipEmptyParts)) {
    QTest::mouseClick(kind == "XL" ? Named<QPushButton>(form_, "xl_button")
                                   : Named<QPushButton>(form_, "xc_button"),
                      Qt::LeftButton);
  }
  const auto* label = Named<SelfSizingLabel>(form_, name);
  QVERIFY(label != nullptr);
  // Measures with the label's own font instead of comparing with fixed numbers, so the test holds
  // whichever font the system supplies. Just the corner is a stored value.
  const QSize text =
      QFontMetrics(label->font()).size(Qt::TextSingleLine, label->text());
  QCOMPARE(label->geometry(), QRect(position, text));
}

// The window font is a fixed-pitch font with a text height of 18 pixels, so
// that the edits are 26 high; the label font a proportional one of 16 pixels.
void MainWindowTest::Fonts_data() {
  // The flag says which of the two fonts a control must use. The two unit labels belong to the
  // window font group, unlike the other labels.
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("window_font");
  for (const char* name :
       {"frequency_edit", "component_edit", "result_edit", "unit_box",
        "frequency_unit_label", "component_unit_label"}) {
    QTest::newRow(name) << name << true;
  }
  for (const char* name : {"frequency_label", "capacitance_label",
                           "inductance_label", "result_label", "unit_label",
                           "xc_frame", "xl_frame", "xl_button", "xc_button"}) {
    QTest::newRow(name) << name << false;
  }
}

void MainWindowTest::Fonts() {
  QFETCH(QString, name);
  QFETCH(bool, window_font);
  const auto* control = Named<QWidget>(form_, name);
  QVERIFY(control != nullptr);
  // QFontInfo describes the font that was actually found, while QFont merely holds the request. A
  // substitute font of another pitch or size is noticed this way.
  const QFontInfo info(control->font());
  QCOMPARE(info.fixedPitch(), window_font);
  if (window_font) {
    QCOMPARE(QFontMetrics(control->font()).height(), 18);
  } else {
    QCOMPARE(info.pixelSize(), 16);
  }
  // Applies to the three edits; unit_box is not a QLineEdit and is skipped by the cast. With a
  // text height of 18 the expected height is 18 + 8 = 26, the value that StoredGeometry_data()
  // lists.
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) {
    QCOMPARE(edit->height(), QFontMetrics(edit->font()).height() + 8);
  }
}

// Labels are opaque over the picture; the frames and the two labels in the
// window font take the window colour; the result field has its own.
void MainWindowTest::PaintsControlColours_data() {
  // The points are chosen to miss text and child controls. A label is probed in its top right
  // pixel, an edit six pixels from the right at half its height of 26. The point (10, 60) in a
  // frame lies left of the button, which starts at x = 21.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QPoint>("where");  // in the control, away from its text
  QTest::addColumn<QString>("colour");
  const QString label = QStringLiteral("F7F4F0");
  const QString window = QStringLiteral("F8F8F1");
  QTest::newRow("frequency_label")
      << "frequency_label" << QPoint(-1, 0) << label;
  QTest::newRow("capacitance_label")
      << "capacitance_label" << QPoint(-1, 0) << label;
  QTest::newRow("inductance_label")
      << "inductance_label" << QPoint(-1, 0) << label;
  QTest::newRow("result_label") << "result_label" << QPoint(-1, 0) << label;
  QTest::newRow("unit_label") << "unit_label" << QPoint(-1, 0) << label;
  QTest::newRow("frequency_unit_label")
      << "frequency_unit_label" << QPoint(-1, 0) << window;
  QTest::newRow("component_unit_label")
      << "component_unit_label" << QPoint(-1, 0) << window;
  QTest::newRow("xc_frame inside") << "xc_frame" << QPoint(10, 60) << window;
  QTest::newRow("xl_frame inside") << "xl_frame" << QPoint(10, 60) << window;
  QTest::newRow("result_edit") << "result_edit" << QPoint(-6, 13) << "EEFDC1";
  QTest::newRow("frequency_edit")
      << "frequency_edit" << QPoint(-6, 13) << "FFFFFF";
}

void MainWindowTest::PaintsControlColours() {
  QFETCH(QString, name);
  QFETCH(QPoint, where);
  QFETCH(QString, colour);
  Named<QPushButton>(form_, "xl_button")
      ->setFocus();  // no edit shows its focus or selection
  const auto* control = Named<QWidget>(form_, name);
  QVERIFY(control != nullptr);
  // A negative x counts from the right edge.
  const QPoint local(where.x() < 0 ? control->width() + where.x() : where.x(),
                     where.y());
  // The whole window is drawn, not the control alone, so a label that let the picture through
  // would show the picture's colour here. For result_edit, x is 200 - 6 = 194, and the pixel read
  // is (450 + 194, 232 + 13) = (644, 245).
  const QImage image = form_->grab().toImage();
  const QPoint at = control->mapTo(form_, local);
  // The mask removes the alpha byte, so a pixel of FFEEFDC1 compares as "EEFDC1".
  QCOMPARE(QString::asprintf("%06X", image.pixel(at) & 0xffffffu), colour);
}

void MainWindowTest::FocusStartsInFrequencyWithTextSelected() {
  QCOMPARE(NameOf(FocusedControl()), QStringLiteral("frequency_edit"));
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "frequency_edit")->selectedText(),
           QStringLiteral("50"));
  // Typing replaces the selected "50". Had the text not been selected, the digits would have been
  // added to it and the field would not read "60".
  Type(QStringLiteral("60"));
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "frequency_edit")->text(),
           QStringLiteral("60"));
  Press(Qt::Key_Tab);
  QCOMPARE(NameOf(FocusedControl()), QStringLiteral("component_edit"));
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "component_edit")->selectedText(),
           QStringLiteral("100u"));
}

void MainWindowTest::TabOrderWraps() {
  // The walk starts from frequency_edit, which has the focus in a fresh window, and therefore
  // lists that control last. Six steps make a full round, and the backward walk can start from the
  // same place.
  const QStringList forward = {"component_edit", "unit_box",  "result_edit",
                               "xc_button",      "xl_button", "frequency_edit"};
  QStringList visited;
  for (int i = 0; i < forward.size(); ++i) {
    Press(Qt::Key_Tab);
    visited << NameOf(FocusedControl());
  }
  QCOMPARE(Lines(visited), Lines(forward));

  const QStringList backward = {"xl_button",      "xc_button",
                                "result_edit",    "unit_box",
                                "component_edit", "frequency_edit"};
  visited.clear();
  for (int i = 0; i < backward.size(); ++i) {
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    visited << NameOf(FocusedControl());
  }
  QCOMPARE(Lines(visited), Lines(backward));
}

void MainWindowTest::OnlyTheSixStopsTakeFocus() {
  for (const char* name :
       {"background", "frequency_label", "capacitance_label",
        "inductance_label", "frequency_unit_label", "component_unit_label",
        "result_label", "unit_label", "xc_frame", "xl_frame"}) {
    const auto* control = Named<QWidget>(form_, name);
    QVERIFY2(control != nullptr, name);
    QVERIFY2(control->focusPolicy() == Qt::NoFocus, name);
  }
  // A click on a frame or a label leaves the focus where it was.
  Press(Qt::Key_Tab);
  // The focus was first moved on to component_edit, so a click that sent it back to the start
  // would be noticed. The point (5, 50) hits the bare frame, because the button begins at x = 21.
  QTest::mouseClick(Named<QGroupBox>(form_, "xc_frame"), Qt::LeftButton,
                    Qt::NoModifier, QPoint(5, 50));
  QTest::mouseClick(Named<SelfSizingLabel>(form_, "frequency_label"),
                    Qt::LeftButton);
  QCOMPARE(NameOf(FocusedControl()), QStringLiteral("component_edit"));
}

// On a "CALC" button the arrow keys would move among the controls of its
// frame, and it is the only one there.
void MainWindowTest::ArrowKeysOnButtonKeepFocus_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("key");
  for (const char* button : {"xl_button", "xc_button"}) {
    QTest::addRow("%s, Up", button) << button << int(Qt::Key_Up);
    QTest::addRow("%s, Down", button) << button << int(Qt::Key_Down);
    QTest::addRow("%s, Left", button) << button << int(Qt::Key_Left);
    QTest::addRow("%s, Right", button) << button << int(Qt::Key_Right);
  }
}

// The reactance is still +0 before any calculation. A key that pressed the button would leave
// another value there, so the last check shows that the arrow did nothing beyond keeping the
// focus.
void MainWindowTest::ArrowKeysOnButtonKeepFocus() {
  QFETCH(QString, button);
  QFETCH(int, key);
  Named<QWidget>(form_, button)->setFocus(Qt::TabFocusReason);
  Press(static_cast<Qt::Key>(key));
  QCOMPARE(NameOf(FocusedControl()), button);
  QCOMPARE(Bits(form_->reactance()), kZeroBits);
}

// The frequency is made unusable first, so that a window which checked its inputs on closing would
// open a box. The window object has to survive close(), because it is still read afterwards and
// TearDown() deletes it.
void MainWindowTest::ClosesWithoutAsking() {
  Named<SelectOnFocusEdit>(form_, "frequency_edit")
      ->setText(QStringLiteral("x"));
  QVERIFY(form_->close());
  QVERIFY(!form_->isVisible());
  QVERIFY(watch()->Take().isEmpty());
}

// --- The calculations ------------------------------------------------------

void MainWindowTest::Calculates_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("way");
  QTest::addColumn<QString>("reactance");
  QTest::addColumn<QString>("result");
  QTest::addColumn<QString>("caption");
  // Runs both buttons with each of the four ways, eight rows in all. The results are the exact
  // values rounded to three decimals: 31.83099 gives 31.831 and 0.031416 gives 0.031.
  for (const char* way : {"click", "Space", "Return", "Enter"}) {
    QTest::addRow("XC, %s", way)
        << "xc_button" << way << kInitialXcBits << "31.831 Ohm"
        << "Trelvand XC:";
    QTest::addRow("XL, %s", way)
        << "xl_button" << way << kInitialXlBits << "0.031 Ohm"
        << "Trelvand XL:";
  }
}

void MainWindowTest::Calculates() {
  QFETCH(QString, button);
  QFETCH(QString, way);
  QFETCH(QString, reactance);
  QFETCH(QString, result);
  QFETCH(QString, caption);
  auto* pressed = Named<QPushButton>(form_, button);
  PressButton(pressed, way);
  // The bits are compared as well as the text, because three decimals would hide a small error in
  // the calculation.
  QCOMPARE(Bits(form_->reactance()), reactance);
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(), result);
  QCOMPARE(Named<SelfSizingLabel>(form_, "result_label")->text(), caption);
  QVERIFY(watch()->Take().isEmpty());
  if (way != "click") {
    // The focused button is drawn as the default one, and only while focused.
    QVERIFY(pressed->isDefault());
    Named<SelectOnFocusEdit>(form_, "frequency_edit")
        ->setFocus(Qt::TabFocusReason);
    QVERIFY(!pressed->isDefault());
  }
}

void MainWindowTest::RetitlesResultLabel() {
  // XL comes first because the caption already reads XC in a fresh window. Starting with XC would
  // not show that the caption is written.
  QTest::mouseClick(Named<QPushButton>(form_, "xl_button"), Qt::LeftButton);
  QCOMPARE(Named<SelfSizingLabel>(form_, "result_label")->text(),
           QStringLiteral("Trelvand XL:"));
  QTest::mouseClick(Named<QPushButton>(form_, "xc_button"), Qt::LeftButton);
  QCOMPARE(Named<SelfSizingLabel>(form_, "result_label")->text(),
           QStringLiteral("Trelvand XC:"));
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral("31.831 Ohm"));
}

void MainWindowTest::KeepsTwelveDecimalsWithMultiplierOff_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("result");
  // With the multiplier off there is no unit and the value is rounded to twelve decimals:
  // 31.830988618379|067 is cut, while 0.031415926535|897 goes up to ...536.
  QTest::newRow("XC") << "xc_button"
                      << "31.830988618379";
  QTest::newRow("XL") << "xl_button"
                      << "0.031415926536";
}

void MainWindowTest::KeepsTwelveDecimalsWithMultiplierOff() {
  QFETCH(QString, button);
  QFETCH(QString, result);
  // Selecting by program does not fire UserChanged, so the field still shows its stored text here.
  // The twelve decimals come from the calculation that follows.
  Named<UserChangeComboBox>(form_, "unit_box")->setCurrentIndex(0);
  QTest::mouseClick(Named<QPushButton>(form_, button), Qt::LeftButton);
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(), result);
}

// Only a focused "CALC" button reacts to Enter; Escape closes nothing.
void MainWindowTest::KeysElsewhereComputeNothing_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("key");
  for (const char* control :
       {"frequency_edit", "component_edit", "unit_box", "result_edit"}) {
    for (const char* key : {"Return", "Enter", "Escape"}) {
      QTest::addRow("%s, %s", control, key) << control << key;
    }
  }
  QTest::newRow("xl_button, Escape") << "xl_button"
                                     << "Escape";
  QTest::newRow("xc_button, Escape") << "xc_button"
                                     << "Escape";
}

// Works on a window that has not calculated yet. Any calculation with the initial inputs would
// leave a reactance other than +0, which makes the check on the bits decisive; the result text for
// XC would look the same as the stored one.
void MainWindowTest::KeysElsewhereComputeNothing() {
  QFETCH(QString, control);
  QFETCH(QString, key);
  QSignalSpy changes(Named<UserChangeComboBox>(form_, "unit_box"),
                     &UserChangeComboBox::UserChanged);
  Named<QWidget>(form_, control)->setFocus(Qt::TabFocusReason);
  QCOMPARE(NameOf(FocusedControl()), control);
  Press(KeyNamed(key));
  // Gives effects that were posted to the event loop the chance to happen before the checks for
  // "nothing happened".
  QCoreApplication::processEvents();
  QVERIFY(form_->isVisible());
  QCOMPARE(Bits(form_->reactance()), kZeroBits);
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral("31.831 Ohm"));
  QCOMPARE(Named<SelfSizingLabel>(form_, "result_label")->text(),
           QStringLiteral("Trelvand XC:"));
  QCOMPARE(Named<UserChangeComboBox>(form_, "unit_box")->currentIndex(), 2);
  // By default an editable QComboBox adds its text as a new item when Return is pressed. The count
  // of 5 shows that this does not happen here.
  QCOMPARE(Named<UserChangeComboBox>(form_, "unit_box")->count(), 5);
  QCOMPARE(changes.count(), 0);
  QVERIFY(watch()->Take().isEmpty());
}

// One message per unusable input, the frequency's first, then "Error"; the
// earlier XL result stays in reactance() and in the caption.
void MainWindowTest::RejectsUnusableInput_data() {
  QTest::addColumn<QString>("frequency");
  QTest::addColumn<QString>("component");
  QTest::addColumn<QStringList>("boxes");
  // The numbers in the boxes follow the texts: "abc" stops at character 1, "100µ" at the sign in
  // place 4, and "1k2m3" at the "m" in place 4. The frequency "0" is a readable number and is
  // still refused, with 0 in the message. When both inputs are unusable, two boxes are expected,
  // even if their texts are equal.
  QTest::newRow("frequency") << "abc"
                             << "100u" << QStringList{InvalidInputBox(1)};
  QTest::newRow("zero frequency") << "0"
                                  << "100u" << QStringList{InvalidInputBox(0)};
  QTest::newRow("component") << "50"
                             << "5mm" << QStringList{InvalidInputBox(2)};
  QTest::newRow("micro sign")
      << "50" << QStringLiteral("100µ") << QStringList{InvalidInputBox(4)};
  QTest::newRow("Greek mu")
      << "50" << QStringLiteral("5μ") << QStringList{InvalidInputBox(2)};
  QTest::newRow("both, frequency first")
      << "1,000,000"
      << "1k2m3" << QStringList{InvalidInputBox(6), InvalidInputBox(4)};
  QTest::newRow("both empty")
      << ""
      << "" << QStringList{InvalidInputBox(1), InvalidInputBox(1)};
}

void MainWindowTest::RejectsUnusableInput() {
  QFETCH(QString, frequency);
  QFETCH(QString, component);
  QFETCH(QStringList, boxes);
  // Both buttons must refuse the input alike. Each pass first calculates an XL from usable inputs,
  // so there is a known earlier result that the refused calculation could wrongly overwrite.
  for (QPushButton* button : {Named<QPushButton>(form_, "xc_button"),
                              Named<QPushButton>(form_, "xl_button")}) {
    QTest::mouseClick(Named<QPushButton>(form_, "xl_button"), Qt::LeftButton);
    const QString before = Bits(form_->reactance());
    Named<SelectOnFocusEdit>(form_, "frequency_edit")->setText(frequency);
    Named<SelectOnFocusEdit>(form_, "component_edit")->setText(component);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(Lines(watch()->Take()), Lines(boxes));
    QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
             QStringLiteral("Error"));
    QCOMPARE(Bits(form_->reactance()), before);
    // The caption stays at XL also in the pass that presses xc_button, because a refused
    // calculation does not retitle the label.
    QCOMPARE(Named<SelfSizingLabel>(form_, "result_label")->text(),
             QStringLiteral("Trelvand XL:"));
    QCOMPARE(Named<SelectOnFocusEdit>(form_, "frequency_edit")->text(),
             frequency);
    QCOMPARE(Named<SelectOnFocusEdit>(form_, "component_edit")->text(),
             component);
    // Puts the usable inputs back, because the next pass starts with an XL calculation that needs
    // them.
    Named<SelectOnFocusEdit>(form_, "frequency_edit")
        ->setText(QStringLiteral("50"));
    Named<SelectOnFocusEdit>(form_, "component_edit")
        ->setText(QStringLiteral("100u"));
  }
}

void MainWindowTest::FocusStaysAfterBox() {
  Named<SelectOnFocusEdit>(form_, "component_edit")
      ->setText(QStringLiteral("x"));
  Named<QPushButton>(form_, "xc_button")->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Space);
  QCOMPARE(Lines(watch()->Take()), InvalidInputBox(1));
  // The window remembers its focus control even while it is not active, so this can be checked
  // straight after the box has closed. The application's focus is checked after the window has
  // become active again.
  QCOMPARE(NameOf(form_->focusWidget()), QStringLiteral("xc_button"));
  QVERIFY(QTest::qWaitForWindowActive(form_));
  QCOMPARE(NameOf(FocusedControl()), QStringLiteral("xc_button"));
}

// While a box is open, clicks on the window reach no handler.  The clicks
// come through the window, as the window system delivers them.
void MainWindowTest::WindowTakesNoInputWhileBoxIsOpen_data() {
  QTest::addColumn<QString>("frequency");
  QTest::addColumn<QString>("component");
  QTest::addColumn<QString>("box");
  // One row for each kind of box, the message about unusable input and the report of a fault,
  // since the window has to be blocked during both.
  QTest::newRow("message box") << "x"
                               << "100u" << InvalidInputBox(1);
  QTest::newRow("error box")
      << "1e4000"
      << "1e1000" << ErrorBox(QStringLiteral("Gleitkommaüberlauf."));
}

void MainWindowTest::WindowTakesNoInputWhileBoxIsOpen() {
  QFETCH(QString, frequency);
  QFETCH(QString, component);
  QFETCH(QString, box);
  // The event goes to the native window handle with the position converted to window coordinates.
  // Sending it straight to the button would go round the step where Qt holds back input for a
  // window blocked by a modal box.
  const auto click_through_window = [this](QWidget* control) {
    QTest::mouseClick(form_->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      control->mapTo(form_, control->rect().center()));
  };
  Named<SelectOnFocusEdit>(form_, "frequency_edit")->setText(frequency);
  Named<SelectOnFocusEdit>(form_, "component_edit")->setText(component);
  bool first = true;
  // Runs for each box that opens. If one of the clicks got through, the unusable inputs would open
  // another box, and that one is merely closed, because clicking again from there could go on
  // without end. The extra box would then appear in the record and fail the comparison below.
  watch()->CloseWith([&](QWidget* open_box) {
    if (first) {
      first = false;
      click_through_window(Named<QPushButton>(form_, "xl_button"));
      click_through_window(Named<QPushButton>(form_, "xc_button"));
    }
    BoxWatch::ClickDefaultButton(open_box);
  });
  click_through_window(Named<QPushButton>(form_, "xl_button"));
  QCOMPARE(Lines(watch()->Take()), box);
  QCOMPARE(Named<SelfSizingLabel>(form_, "result_label")->text(),
           QStringLiteral("Trelvand XC:"));
  QCOMPARE(Bits(form_->reactance()), kZeroBits);
}

// A fault leaves the window as it was (here after an XC for 50 Hz and 1 µF)
// and the next calculation works.
void MainWindowTest::ReportsFaults_data() {
  QTest::addColumn<QString>("frequency");
  QTest::addColumn<QString>("component");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QStringList>("boxes");
  const QString overflow = ErrorBox(QStringLiteral("Gleitkommaüberlauf."));
  // The type holds values up to about 1.19 × 10^4932. Both inputs are in range by themselves, but
  // their product of 10^5000 is not.
  QTest::newRow("XL product overflows") << "1e4000"
                                        << "1e1000"
                                        << "xl_button" << QStringList{overflow};
  QTest::newRow("XC product overflows") << "1e4000"
                                        << "1e1000"
                                        << "xc_button" << QStringList{overflow};
  // The product of 10^-6000 is below the smallest value the type can hold and becomes 0, so the
  // reciprocal is a division by zero.
  QTest::newRow("XC of a zero product")
      << "1e-3000"
      << "1e-3000"
      << "xc_button"
      << QStringList{
             ErrorBox(QStringLiteral("Gleitkommadivision durch Null."))};
  // The product of 10^-4940 is too small for full precision but is not 0. Its reciprocal, about
  // 1.6 × 10^4939 with the factor 2π, is too large, so the fault is an overflow and not a division
  // by zero.
  QTest::newRow("XC of a subnormal product")
      << "1e-2470"
      << "1e-2470"
      << "xc_button" << QStringList{overflow};
  // 1e5000 overflows while it is being read. The calculation ends there, so no message about "abc"
  // is expected.
  QTest::newRow("frequency beyond range, component not read")
      << "1e5000"
      << "abc"
      << "xl_button" << QStringList{overflow};
  // The reverse order: an unusable frequency does not stop the component from being read, so the
  // message comes first and the fault after it.
  QTest::newRow("component beyond range after a message")
      << "abc"
      << "1e5000"
      << "xc_button" << QStringList{InvalidInputBox(1), overflow};
}

void MainWindowTest::ReportsFaults() {
  QFETCH(QString, frequency);
  QFETCH(QString, component);
  QFETCH(QString, button);
  QFETCH(QStringList, boxes);
  // Sets a state that differs from the stored one: 1 / (2π × 50 × 0.000001) is 3183.0989, while a
  // fresh window shows "31.831 Ohm". A window that fell back to its initial text after a fault
  // would be caught.
  Calculate(QStringLiteral("50"), QStringLiteral("1u"),
            Named<QPushButton>(form_, "xc_button"));
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral("3183.099 Ohm"));
  const QString reactance = Bits(form_->reactance());

  Calculate(frequency, component, Named<QPushButton>(form_, button));
  QCOMPARE(Lines(watch()->Take()), Lines(boxes));
  // A fault does not write "Error" into the field, in contrast to unusable input. That holds for
  // the last row too, where a message about the frequency has already been shown.
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral("3183.099 Ohm"));
  QCOMPARE(Named<SelfSizingLabel>(form_, "result_label")->text(),
           QStringLiteral("Trelvand XC:"));
  QCOMPARE(Bits(form_->reactance()), reactance);
  QVERIFY(form_->isVisible());

  // Uses the other button and other inputs, so that text and caption both have to change for the
  // check to pass.
  Calculate(QStringLiteral("50"), QStringLiteral("100u"),
            Named<QPushButton>(form_, "xl_button"));
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral("0.031 Ohm"));
  QCOMPARE(Named<SelfSizingLabel>(form_, "result_label")->text(),
           QStringLiteral("Trelvand XL:"));
  QVERIFY(watch()->Take().isEmpty());
}

void MainWindowTest::UnderflowOfInductiveReactanceIsZero_data() {
  QTest::addColumn<int>("unit");
  QTest::addColumn<QString>("result");
  QTest::newRow("[OFF]") << 0 << "0.000000000000";
  QTest::newRow("Ohm") << 2 << "0.000 Ohm";
}

void MainWindowTest::UnderflowOfInductiveReactanceIsZero() {
  QFETCH(int, unit);
  QFETCH(QString, result);
  Named<UserChangeComboBox>(form_, "unit_box")->setCurrentIndex(unit);
  // The same inputs make XC report a division by zero in ReportsFaults(), but XL needs no
  // reciprocal and yields a plain 0. As a fresh window holds +0 as well, it is the result text and
  // the caption that show the calculation ran.
  Calculate(QStringLiteral("1e-3000"), QStringLiteral("1e-3000"),
            Named<QPushButton>(form_, "xl_button"));
  QVERIFY(watch()->Take().isEmpty());
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(), result);
  QCOMPARE(Named<SelfSizingLabel>(form_, "result_label")->text(),
           QStringLiteral("Trelvand XL:"));
  QCOMPARE(Bits(form_->reactance()), kZeroBits);
}

// An XL of 2π × 10^4929 ohms is finite, but not in milliohms.
void MainWindowTest::MilliOhmOverflowAfterCalculation() {
  Named<UserChangeComboBox>(form_, "unit_box")->setCurrentIndex(1);
  // The value is 6.283 × 10^4929 in ohms and 6.283 × 10^4932 in milliohms, which is past the limit
  // of about 1.19 × 10^4932. The checks below pin down how far the window gets: the new reactance
  // is stored and the field holds the number without a unit, but the caption still names XC.
  Calculate(QStringLiteral("1e4929"), QStringLiteral("1"),
            Named<QPushButton>(form_, "xl_button"));
  QCOMPARE(Lines(watch()->Take()),
           ErrorBox(QStringLiteral("Gleitkommaüberlauf.")));
  // Encloses 2π × 10^4929 between 6.28 and 6.29 instead of comparing bits. The message prints the
  // bits if the value lies outside.
  QVERIFY2(form_->reactance() > calc::ReadValue("6.28e4929").value &&
               form_->reactance() < calc::ReadValue("6.29e4929").value,
           qPrintable(Bits(form_->reactance())));
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral(" 6.3E+4929"));
  QCOMPARE(Named<SelfSizingLabel>(form_, "result_label")->text(),
           QStringLiteral("Trelvand XC:"));
}

void MainWindowTest::MilliOhmOverflowOnChange() {
  Calculate(QStringLiteral("1e4929"), QStringLiteral("1"),
            Named<QPushButton>(form_, "xl_button"));
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral(" 6.3E+4929 Ohm"));
  Named<UserChangeComboBox>(form_, "unit_box")->setFocus(Qt::TabFocusReason);
  // One step up leads from "Ohm" to "mOhm". The box keeps the new choice after the fault, while
  // the field goes on showing the value in ohms.
  Press(Qt::Key_Up);
  QCOMPARE(Lines(watch()->Take()),
           ErrorBox(QStringLiteral("Gleitkommaüberlauf.")));
  QCOMPARE(Named<UserChangeComboBox>(form_, "unit_box")->currentIndex(), 1);
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral(" 6.3E+4929 Ohm"));
  QCOMPARE(Named<SelfSizingLabel>(form_, "result_label")->text(),
           QStringLiteral("Trelvand XL:"));
  // Going back down proves that the fault did not damage the stored reactance: "Ohm" gives the
  // earlier text again, and "KOhm" shows it divided by 1000, with the exponent lowered from 4929
  // to 4926.
  Press(Qt::Key_Down);
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral(" 6.3E+4929 Ohm"));
  Press(Qt::Key_Down);
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral(" 6.3E+4926 KOhm"));
  QVERIFY(watch()->Take().isEmpty());
}

// --- The multiplier box ----------------------------------------------------

// The unit that the result text ends in is the box's item of the same
// index; "[OFF]" and every index past the items write no text.
void MainWindowTest::DisplayUnitsAreTheBoxItems() {
  // Ties two separate lists together, the items of the box and the units known to
  // MultiplierText(). An item added, removed or moved on one side alone makes this test fail.
  const calc::Extended one = calc::ReadValue("1").value;
  const UserChangeComboBox* box = Named<UserChangeComboBox>(form_, "unit_box");
  QCOMPARE(box->itemText(0), QStringLiteral("[OFF]"));
  QVERIFY(!calc::MultiplierText(one, 0).has_value());
  for (int i = 1; i < box->count(); ++i) {
    const std::optional<std::string> text = calc::MultiplierText(one, i);
    QVERIFY2(text.has_value(), qPrintable(box->itemText(i)));
    // Takes what follows the last blank, so the number in front does not matter. A text ending in
    // " KOhm" gives "KOhm".
    const QString unit =
        QString::fromStdString(*text).section(QLatin1Char(' '), -1);
    QCOMPARE(unit, box->itemText(i));
  }
  // count() is the first index past the items, 5 at present, and must give no text just like index
  // 0.
  QVERIFY(!calc::MultiplierText(one, box->count()).has_value());
}

void MainWindowTest::ProgramSelectionIsSilent() {
  QSignalSpy changes(Named<UserChangeComboBox>(form_, "unit_box"),
                     &UserChangeComboBox::UserChanged);
  // The order begins with a step away from the initial index 2 and ends on it, so each call really
  // changes the selection. A call that set the current index again would prove nothing.
  for (int index : {0, 1, 3, 4, 2})
    Named<UserChangeComboBox>(form_, "unit_box")->setCurrentIndex(index);
  Named<UserChangeComboBox>(form_, "unit_box")
      ->setEditText(QStringLiteral("x"));
  QCOMPARE(changes.count(), 0);
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral("31.831 Ohm"));
}

// One change per step, none at either end; the edit part shows the item
// before the change fires; "[OFF]" leaves the field.
void MainWindowTest::ArrowKeysInClosedBox() {
  // Calculates first, so that the field has a real value to convert: 31.831 becomes 0.032 in KOhm,
  // 0.000 in MOhm and 31830.989 in mOhm.
  QTest::mouseClick(Named<QPushButton>(form_, "xc_button"), Qt::LeftButton);
  RecordChanges();
  Named<UserChangeComboBox>(form_, "unit_box")->setFocus(Qt::TabFocusReason);
  // Starting from index 2, three steps down reach 3 and 4 and then the end. Five steps up reach 3,
  // 2, 1 and 0 and then the other end. Eight keys thus give six changes.
  for (int i = 0; i < 3; ++i) Press(Qt::Key_Down);
  for (int i = 0; i < 5; ++i) Press(Qt::Key_Up);
  QCOMPARE(Lines(changes_), Lines(QStringList({
                                "3, KOhm, 0.032 KOhm",
                                "4, MOhm, 0.000 MOhm",
                                "3, KOhm, 0.032 KOhm",
                                "2, Ohm, 31.831 Ohm",
                                "1, mOhm, 31830.989 mOhm",
                                "0, [OFF], 31830.989 mOhm",
                            })));
}

// Before the first calculation the box shows a reactance of 0.
void MainWindowTest::ChoosingBeforeAnyCalculation_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("change");
  // "[OFF]" leaves the field alone, so the stored text remains even though the reactance is 0. The
  // other new choices write 0.000 with their unit.
  QTest::newRow("[OFF]") << 0 << "0, [OFF], 31.831 Ohm";
  QTest::newRow("Ohm, already chosen: no change") << 2 << "";
  QTest::newRow("mOhm") << 1 << "1, mOhm, 0.000 mOhm";
  QTest::newRow("KOhm") << 3 << "3, KOhm, 0.000 KOhm";
  QTest::newRow("MOhm") << 4 << "4, MOhm, 0.000 MOhm";
}

// An empty expected text stands for no change at all. The index is checked separately, because in
// the "Ohm" row there is no record to read it from.
void MainWindowTest::ChoosingBeforeAnyCalculation() {
  QFETCH(int, index);
  QFETCH(QString, change);
  RecordChanges();
  ChooseInList(index);
  QCOMPARE(Lines(changes_), change);
  QCOMPARE(Named<UserChangeComboBox>(form_, "unit_box")->currentIndex(), index);
}

void MainWindowTest::ArrowKeysInOpenList() {
  RecordChanges();
  UserChangeComboBox* box = Named<UserChangeComboBox>(form_, "unit_box");
  box->setFocus(Qt::TabFocusReason);
  box->showPopup();
  QAbstractItemView* list = box->view();
  QVERIFY(QTest::qWaitForWindowExposed(list->window()));
  // The keys go straight to the list instead of through Press(). Each step is a change while the
  // list is still open, which is why Return has nothing left to report when it closes it.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);  // at the end: nothing
  QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Return);  // closes the list, no change
  QTRY_VERIFY(!list->window()->isVisible());
  QCOMPARE(Lines(changes_), Lines(QStringList({
                                "3, KOhm, 0.000 KOhm",
                                "4, MOhm, 0.000 MOhm",
                                "3, KOhm, 0.000 KOhm",
                            })));
  QCOMPARE(box->currentIndex(), 3);
  QCOMPARE(box->currentText(), QStringLiteral("KOhm"));
}

// Return, Enter and Escape close the open list and do nothing else.
void MainWindowTest::OpenListClosesOn_data() {
  QTest::addColumn<QString>("key");
  QTest::newRow("Return") << "Return";
  QTest::newRow("Enter") << "Enter";
  QTest::newRow("Escape") << "Escape";
}

void MainWindowTest::OpenListClosesOn() {
  QFETCH(QString, key);
  QSignalSpy changes(Named<UserChangeComboBox>(form_, "unit_box"),
                     &UserChangeComboBox::UserChanged);
  UserChangeComboBox* box = Named<UserChangeComboBox>(form_, "unit_box");
  box->setFocus(Qt::TabFocusReason);
  box->showPopup();
  QAbstractItemView* list = box->view();
  QVERIFY(QTest::qWaitForWindowExposed(list->window()));
  // The key is sent to the list directly, so the keypad modifier that Press() would add for Enter
  // has to be set here.
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  if (key == "Enter") modifiers = Qt::KeypadModifier;
  QTest::keyClick(list, KeyNamed(key), modifiers);
  QTRY_VERIFY(!list->window()->isVisible());
  QCOMPARE(changes.count(), 0);
  QCOMPARE(box->currentIndex(), 2);
  QVERIFY(form_->isVisible());
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral("31.831 Ohm"));
  QCOMPARE(Bits(form_->reactance()), kZeroBits);
}

// Every keystroke is a change with no item selected; the result field keeps
// its text; nothing completes, selects or adds the typed text, whether the
// typing ends with Enter or by leaving the box.
void MainWindowTest::TypingLeavesNoItemSelected_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("end");
  // The typed texts are picked to tempt the box into choosing an item: "Ohm" and "MOhm" equal one,
  // "kohm" differs from one in case alone, and "mO" is the beginning of one.
  QTest::newRow("Ohm, Return") << "Ohm"
                               << "Return";
  QTest::newRow("Ohm, Enter") << "Ohm"
                              << "Enter";
  QTest::newRow("Ohm, Tab") << "Ohm"
                            << "Tab";
  QTest::newRow("MOhm, Return") << "MOhm"
                                << "Return";
  QTest::newRow("kohm, Tab") << "kohm"
                             << "Tab";
  QTest::newRow("mO, Return") << "mO"
                              << "Return";
}

void MainWindowTest::TypingLeavesNoItemSelected() {
  QFETCH(QString, typed);
  QFETCH(QString, end);
  QTest::mouseClick(Named<QPushButton>(form_, "xc_button"), Qt::LeftButton);
  RecordChanges();
  UserChangeComboBox* box = Named<UserChangeComboBox>(form_, "unit_box");
  box->setFocus(Qt::TabFocusReason);
  // With the old text selected, the first letter replaces "Ohm", so the edit part grows from one
  // character. For "mO" the expected records carry "m" and then "mO", both with index -1.
  box->lineEdit()->selectAll();
  Type(typed);
  QStringList expected;
  for (int i = 1; i <= typed.size(); ++i) {
    expected << QStringLiteral("-1, ") + typed.left(i) +
                    QStringLiteral(", 31.831 Ohm");
  }
  QCOMPARE(Lines(changes_), Lines(expected));

  Press(KeyNamed(end));
  // Ending the input could trigger a late lookup or an added item. Comparing the same expected
  // list again shows that neither the key nor the events after it fired another change.
  QCoreApplication::processEvents();
  QCOMPARE(Lines(changes_), Lines(expected));
  QCOMPARE(box->currentIndex(), -1);
  QCOMPARE(box->lineEdit()->text(), typed);
  QCOMPARE(box->count(), 5);
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral("31.831 Ohm"));
}

void MainWindowTest::DeletingCuttingPastingAreChanges() {
  RecordChanges();
  UserChangeComboBox* box = Named<UserChangeComboBox>(form_, "unit_box");
  box->setFocus(Qt::TabFocusReason);
  QLineEdit* edit = box->lineEdit();
  // Puts the cursor behind "Ohm" and drops any selection. With the text selected, Backspace would
  // remove all of it instead of one letter.
  edit->setCursorPosition(3);
  Press(Qt::Key_Backspace);  // "Oh"
  Press(Qt::Key_Home);       // no change
  Press(Qt::Key_Delete);     // "h"
  edit->selectAll();
  Press(Qt::Key_X, Qt::ControlModifier);  // cut: ""
  // Writes to the clipboard of the running session, because pasting reads from there. The cut just
  // before has emptied the edit part, so the pasted text stands alone.
  QGuiApplication::clipboard()->setText(QStringLiteral("KOhm"));
  Press(Qt::Key_V, Qt::ControlModifier);  // paste: "KOhm", not looked up
  QCOMPARE(Lines(changes_), Lines(QStringList({
                                "-1, Oh, 31.831 Ohm",
                                "-1, h, 31.831 Ohm",
                                "-1, , 31.831 Ohm",
                                "-1, KOhm, 31.831 Ohm",
                            })));
  // An arrow key chooses an item again, and the edit part shows it.
  Press(Qt::Key_Down);
  // Four edits and one choice by arrow key make five changes. Which item the arrow lands on is
  // left open; what counts is that there is one and that the edit part agrees with it.
  QCOMPARE(changes_.size(), 5);
  QVERIFY(box->currentIndex() >= 0);
  QCOMPARE(edit->text(), box->itemText(box->currentIndex()));
}

// reactance() still holds the earlier result (0 before any calculation).
void MainWindowTest::ChangeAfterErrorShowsEarlierResult_data() {
  QTest::addColumn<bool>("calculated_before");
  QTest::addColumn<QString>("shown");
  QTest::newRow("after XC") << true << "0.032 KOhm";
  QTest::newRow("before any calculation") << false << "0.000 KOhm";
}

void MainWindowTest::ChangeAfterErrorShowsEarlierResult() {
  QFETCH(bool, calculated_before);
  QFETCH(QString, shown);
  if (calculated_before)
    QTest::mouseClick(Named<QPushButton>(form_, "xc_button"), Qt::LeftButton);
  // Leaves "Error" in the field and the reactance untouched. The step down to "KOhm" then converts
  // whatever was stored before: 31.831 / 1000 shown as 0.032, or 0 shown as 0.000.
  Calculate(QStringLiteral("x"), QStringLiteral("100u"),
            Named<QPushButton>(form_, "xc_button"));
  QCOMPARE(Lines(watch()->Take()), InvalidInputBox(1));
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral("Error"));
  Named<UserChangeComboBox>(form_, "unit_box")->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Down);
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(), shown);
}

// --- The edits --------------------------------------------------------------

void MainWindowTest::KeyboardFocusSelectsAllClickDoesNot_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("way");
  for (const char* name : {"frequency_edit", "component_edit", "result_edit"}) {
    QTest::addRow("%s, Tab", name) << name << "Tab";
    QTest::addRow("%s, Shift+Tab", name) << name << "Backtab";
    QTest::addRow("%s, click", name) << name << "click";
  }
}

void MainWindowTest::KeyboardFocusSelectsAllClickDoesNot() {
  QFETCH(QString, name);
  QFETCH(QString, way);
  auto* edit = Named<SelectOnFocusEdit>(form_, name);
  QVERIFY(edit != nullptr);
  if (way == "click") {
    // A fresh window has the focus in frequency_edit with its text selected. Moving it to a button
    // first makes the click a real change of focus.
    Named<QPushButton>(form_, "xl_button")->setFocus(Qt::OtherFocusReason);
    // The point lies ten pixels from the right edge, beyond the short texts, so the cursor is
    // expected behind the last character.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier,
                      QPoint(edit->width() - 10, edit->height() / 2));
  } else {
    // Start on the stop next to the edit in the direction of travel.
    const QStringList stops = {"frequency_edit", "component_edit", "unit_box",
                               "result_edit",    "xc_button",      "xl_button"};
    const int at = stops.indexOf(name);
    // The order is a ring. For frequency_edit at place 0, Tab comes from (0 + 6 - 1) % 6 = 5,
    // xl_button, and Shift+Tab from place 1, component_edit. Adding the size before subtracting
    // keeps the index from going negative.
    const int from = way == "Backtab" ? (at + 1) % stops.size()
                                      : (at + stops.size() - 1) % stops.size();
    Named<QWidget>(form_, stops[from])->setFocus(Qt::OtherFocusReason);
    if (way == "Tab") {
      Press(Qt::Key_Tab);
    } else {
      Press(Qt::Key_Backtab, Qt::ShiftModifier);
    }
  }
  QCoreApplication::processEvents();
  QCOMPARE(NameOf(FocusedControl()), name);
  if (way == "click") {
    QCOMPARE(edit->selectedText(), QString());
    QCOMPARE(edit->cursorPosition(), edit->text().size());
  } else {
    QCOMPARE(edit->selectedText(), edit->text());
  }
}

// An edit keeps its selection while another window is active, but does not
// show it: it then looks the same as with nothing selected.
void MainWindowTest::SelectionShowsOnlyWithFocus_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("frequency_edit") << "frequency_edit";
  QTest::newRow("result_edit") << "result_edit";
}

void MainWindowTest::SelectionShowsOnlyWithFocus() {
  QFETCH(QString, name);
  auto* edit = Named<SelectOnFocusEdit>(form_, name);
  edit->setFocus(Qt::TabFocusReason);
  // Both pictures in one go, so that the caret cannot blink between them.
  const QImage focused_selected = edit->grab().toImage();
  edit->deselect();
  const QImage focused_plain = edit->grab().toImage();
  // Makes sure that a selection is visible at all while the edit has the focus. Without this, the
  // comparison for the inactive window would also pass if selections were not drawn in either
  // case.
  QVERIFY(focused_selected != focused_plain);
  edit->selectAll();

  // A second window takes the activation away. It is a local object, so it disappears at the end
  // of the test, also when a check fails halfway.
  QWidget other;
  other.show();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  // The selection itself must survive the change of window; merely its display goes. The next two
  // pictures differ in nothing but the selection, so equal pictures mean it is not drawn.
  QCOMPARE(edit->selectedText(), edit->text());
  const QImage inactive_selected = edit->grab().toImage();
  edit->deselect();
  QVERIFY(inactive_selected == edit->grab().toImage());

  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_));
  QCOMPARE(NameOf(FocusedControl()), name);
}

// The edits, the edit part of the box included, keep text of any length.
void MainWindowTest::TextsHaveNoLengthLimit_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("frequency_edit") << "frequency_edit";
  QTest::newRow("component_edit") << "component_edit";
  QTest::newRow("result_edit") << "result_edit";
  QTest::newRow("unit_box") << "unit_box";
}

void MainWindowTest::TextsHaveNoLengthLimit() {
  QFETCH(QString, name);
  QWidget* control = Named<QWidget>(form_, name);
  auto* edit = qobject_cast<QLineEdit*>(control);
  // The cast to QLineEdit gives null for the unit box, and its inner edit is used instead. The
  // check below then covers both cases.
  if (auto* box = qobject_cast<QComboBox*>(control)) edit = box->lineEdit();
  QVERIFY(edit != nullptr);
  // A QLineEdit cuts its text at 32767 characters unless told otherwise, so 40000 is enough to
  // show that the limit has been raised.
  const QString text = QString(40000, QLatin1Char('7'));
  edit->setText(text);
  QCOMPARE(edit->text().size(), text.size());
  edit->setFocus(Qt::TabFocusReason);
  // Taking the focus with the Tab reason may select the whole text, and typing would then replace
  // it. Moving the cursor to the end without selecting makes the two digits add up to 40002
  // characters.
  edit->end(false);
  Type(QStringLiteral("12"));
  QCOMPARE(edit->text().size(), text.size() + 2);
}

// Leading blanks are skipped however many there are.
void MainWindowTest::LongFrequencyTextIsReadWhole() {
  // The text has 33002 characters, and the digits lie beyond QLineEdit's usual limit of 32767. If
  // the text were cut there, nothing but blanks would be left and the frequency would be refused
  // with a message.
  Calculate(QString(33000, QLatin1Char(' ')) + QStringLiteral("50"),
            QStringLiteral("100u"), Named<QPushButton>(form_, "xc_button"));
  QVERIFY(watch()->Take().isEmpty());
  QCOMPARE(Named<SelectOnFocusEdit>(form_, "result_edit")->text(),
           QStringLiteral("31.831 Ohm"));
  QCOMPARE(Bits(form_->reactance()), kInitialXcBits);
}

// Supplies main() with a QApplication, which widgets need. The moc file has to be included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
