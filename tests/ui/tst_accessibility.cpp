// The window and its boxes as a screen reader sees them through Qt's
// accessibility interfaces: every control carries a name of its own (the
// edits and the multiplier box after their labels, the CALC buttons with
// their frame), the window is a frame named by its caption, both boxes are
// modal dialogs whose text can be read, and Ctrl+C copies either box's text.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "box_test.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/screen_ratio_picture.h"
#include "ui/select_on_focus_edit.h"
#include "ui/self_sizing_label.h"
#include "ui/user_change_combo_box.h"
#include "window_controls.h"

namespace {

const QString kTitle = QStringLiteral("Abc");

QAccessibleInterface* Accessible(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

QString RoleName(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Window:
      return QStringLiteral("window");
    case QAccessible::Dialog:
      return QStringLiteral("dialog");
    case QAccessible::AlertMessage:
      return QStringLiteral("alert");
    case QAccessible::EditableText:
      return QStringLiteral("editable text");
    case QAccessible::ComboBox:
      return QStringLiteral("combo box");
    case QAccessible::Button:
      return QStringLiteral("button");
    case QAccessible::Client:
      return QStringLiteral("client");
    default:
      return QStringLiteral("role %1").arg(role);
  }
}

// The names of the labels that a control is labelled by.
QStringList LabelledBy(QAccessibleInterface* control) {
  QStringList labels;
  for (const auto& relation : control->relations(QAccessible::Label)) {
    labels << relation.first->text(QAccessible::Name);
  }
  return labels;
}

// "role: name", with the value where it has one.
QString Describe(QAccessibleInterface* control) {
  if (control == nullptr) return QStringLiteral("(no interface)");
  QString text = RoleName(control->role()) + QStringLiteral(": ") +
                 control->text(QAccessible::Name);
  const QString value = control->text(QAccessible::Value);
  if (!value.isEmpty()) text += QStringLiteral(" = ") + value;
  return text;
}

}  // namespace

class AccessibilityTest : public BoxTest {
  Q_OBJECT

 private slots:
  void ControlsHaveNames_data();
  void ControlsHaveNames();
  void EditsAreLabelledByTheirLabels_data();
  void EditsAreLabelledByTheirLabels();
  void ResultFieldFollowsResultLabel();
  void WindowIsFrameNamedByCaption();
  void BoxesAreModalDialogsWithReadableText_data();
  void BoxesAreModalDialogsWithReadableText();

 private:
  void SetUp() override;
  void TearDown() override;

  window::MainWindow* form_ = nullptr;
};

void AccessibilityTest::SetUp() {
  form_ = new window::MainWindow(kTitle);
  form_->show();
  QVERIFY(QTest::qWaitForWindowActive(form_));
}

void AccessibilityTest::TearDown() {
  delete form_;
  form_ = nullptr;
}

void AccessibilityTest::ControlsHaveNames_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("described");
  QTest::newRow("frequency_edit") << "frequency_edit"
                                  << "editable text: Frequenz: = 50";
  QTest::newRow("component_edit")
      << "component_edit"
      << "editable text: Kapazität/Induktivität = 100u";
  QTest::newRow("result_edit") << "result_edit"
                               << "editable text: Trelvand XC: = 31.831 Ohm";
  QTest::newRow("unit_box") << "unit_box"
                            << "combo box: Multiplikator = Ohm";
  QTest::newRow("xc_button") << "xc_button"
                             << "button: CALC XC";
  QTest::newRow("xl_button") << "xl_button"
                             << "button: CALC XL";
}

void AccessibilityTest::ControlsHaveNames() {
  QFETCH(QString, control);
  QFETCH(QString, described);
  QCOMPARE(Describe(Accessible(Named<QWidget>(form_, control))), described);
}

// Qt's labelled-by relations, as the stored layout's buddies give them.
void AccessibilityTest::EditsAreLabelledByTheirLabels_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QStringList>("labels");
  QTest::newRow("frequency_edit")
      << "frequency_edit" << QStringList{"Frequenz:"};
  QTest::newRow("component_edit")
      << "component_edit" << QStringList{"Kapazität/", "Induktivität:"};
  QTest::newRow("result_edit") << "result_edit" << QStringList{"Trelvand XC:"};
  QTest::newRow("unit_box") << "unit_box" << QStringList{"Multiplikator:"};
}

void AccessibilityTest::EditsAreLabelledByTheirLabels() {
  QFETCH(QString, control);
  QFETCH(QStringList, labels);
  QCOMPARE(LabelledBy(Accessible(Named<QWidget>(form_, control))), labels);
}

// The result field is named by the result label, whatever it reads, and a
// screen reader is told when the name changes.
void AccessibilityTest::ResultFieldFollowsResultLabel() {
  QAccessibleInterface* result =
      Accessible(Named<window::SelectOnFocusEdit>(form_, "result_edit"));
  QTest::mouseClick(Named<QPushButton>(form_, "xl_button"), Qt::LeftButton);
  QCOMPARE(result->text(QAccessible::Name), QStringLiteral("Trelvand XL:"));
  QTest::mouseClick(Named<QPushButton>(form_, "xc_button"), Qt::LeftButton);
  QCOMPARE(result->text(QAccessible::Name), QStringLiteral("Trelvand XC:"));
}

void AccessibilityTest::WindowIsFrameNamedByCaption() {
  QAccessibleInterface* top = Accessible(form_);
  QCOMPARE(Describe(top), QStringLiteral("window: Trelvand"));
  QVERIFY(!top->state().modal);
}

void AccessibilityTest::BoxesAreModalDialogsWithReadableText_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QString>("text");
  QTest::newRow("message box")
      << "message" << QStringLiteral("Error, invalid input data [4] !");
  QTest::newRow("error box")
      << "error" << QStringLiteral("Gleitkommaüberlauf.");
}

// Each box: a modal dialog or alert named by its caption, a child that
// reads its text, and Ctrl+C puts the text on the clipboard.
void AccessibilityTest::BoxesAreModalDialogsWithReadableText() {
  QFETCH(QString, box);
  QFETCH(QString, text);
  QStringList found;
  watch()->CloseWith([&found, &text](QWidget* open) {
    QAccessibleInterface* dialog = Accessible(open);
    found << Describe(dialog);
    const QAccessible::Role role = dialog->role();
    if (role != QAccessible::Dialog && role != QAccessible::AlertMessage) {
      found << QStringLiteral("neither dialog nor alert");
    }
    if (!dialog->state().modal) found << QStringLiteral("not modal");
    QStringList texts;
    for (int i = 0; i < dialog->childCount(); ++i) {
      QAccessibleInterface* child = dialog->child(i);
      if (child->role() == QAccessible::StaticText) {
        texts << child->text(QAccessible::Name);
      }
    }
    found << QStringLiteral("texts: ") + texts.join(QStringLiteral(" | "));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                    Qt::ControlModifier);
    found << QStringLiteral("copied: ") + QGuiApplication::clipboard()->text();
    BoxWatch::ClickDefaultButton(open);
  });
  if (box == "message") {
    window::PlainMessageBox::Show(form_, kTitle, text);
  } else {
    window::ShowErrorBox(form_, kTitle, text);
  }
  QCOMPARE(watch()->Take().size(), 1);
  // The error box is an alert that also holds its text as its value.
  const QString described = box == "message"
                                ? QStringLiteral("dialog: Abc")
                                : QStringLiteral("alert: Abc = ") + text;
  QCOMPARE(found.join(QStringLiteral("\n")),
           QStringList({described, QStringLiteral("texts: ") + text,
                        QStringLiteral("copied: ") + text})
               .join(QStringLiteral("\n")));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
