// The floor for Trelvand's start: what Qt itself costs for a window with the
// same kinds of widgets, fonts and style, and nothing else. A dialog-style
// window of the same size and place under Fusion with the same application
// font; a picture label with a white pixmap of the client size; seven
// labels, three line edits, an editable combo box with five items and two
// group boxes with a push button each, at the same places, with the fonts,
// borders and backgrounds of the same kinds set in a style sheet; the first
// edit focused with its text selected. No icon, no palette, no
// accessibility names, no painting of its own.
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace {

struct Place {
  int x, y, width, height;
};

template <typename Widget>
Widget* Add(QWidget* parent, Place place) {
  auto* widget = new Widget(parent);
  widget->setGeometry(place.x, place.y, place.width, place.height);
  return widget;
}

// The fonts, borders and backgrounds that Trelvand's style sheet gives
// these kinds of widgets.
const char kStyleSheet[] = R"(
QLineEdit, QComboBox, QComboBox QAbstractItemView {
  font-family: "DejaVu Sans Mono"; font-size: 15px;
}
QLabel, QGroupBox, QPushButton { font-family: "DejaVu Sans"; font-size: 16px; }
QLineEdit {
  border: 2px inset #A0A0A0; padding: 0px 1px; background-color: #FFFFFF;
  selection-background-color: #0077D6; selection-color: #FFFFFF;
}
QGroupBox {
  background-color: #F8F8F1; background-clip: margin;
  border: 2px groove #D4D0C8; margin-top: 9px;
}
QGroupBox::title {
  subcontrol-origin: margin; subcontrol-position: top left; left: 8px;
  padding: 0px; background-color: #F8F8F1;
}
)";

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(12);
  QApplication::setFont(font);

  QWidget window;
  window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  window.setWindowTitle(QStringLiteral("Same widgets"));
  window.setFixedSize(867, 443);
  window.setStyleSheet(QString::fromLatin1(kStyleSheet));

  QPixmap picture(867, 443);
  picture.fill(Qt::white);
  Add<QLabel>(&window, {0, 0, 867, 443})->setPixmap(picture);

  const struct {
    Place place;
    const char* text;
  } labels[] = {
      {{290, 97, 72, 20}, "Frequenz:"},
      {{290, 144, 71, 20}, "Kapazität/"},
      {{291, 163, 81, 20}, "Induktivität:"},
      {{656, 98, 20, 18}, "Hz"},
      {{656, 151, 30, 18}, "F/H"},
      {{290, 230, 88, 20}, "Result XC:"},
      {{290, 270, 88, 20}, "Multiplikator:"},
  };
  for (const auto& label : labels) {
    Add<QLabel>(&window, label.place)->setText(QString::fromUtf8(label.text));
  }

  auto* first = Add<QLineEdit>(&window, {450, 94, 200, 26});
  first->setText(QStringLiteral("50"));
  Add<QLineEdit>(&window, {450, 147, 200, 26})->setText(QStringLiteral("100u"));
  Add<QLineEdit>(&window, {450, 232, 200, 26})
      ->setText(QStringLiteral("31.831 Ohm"));
  auto* units = Add<QComboBox>(&window, {449, 268, 199, 26});
  units->setEditable(true);
  units->addItems({QStringLiteral("[OFF]"), QStringLiteral("mOhm"),
                   QStringLiteral("Ohm"), QStringLiteral("KOhm"),
                   QStringLiteral("MOhm")});
  units->setCurrentIndex(2);
  for (const Place& place :
       {Place{705, 94, 111, 115}, Place{705, 233, 111, 115}}) {
    auto* group = Add<QGroupBox>(&window, place);
    group->setTitle(QStringLiteral("X:"));
    Add<QPushButton>(group, {21, 26, 70, 69})->setText(QStringLiteral("CALC"));
  }

  window.move(143, 131);
  window.show();
  first->setFocus();
  first->selectAll();
  return QApplication::exec();
}
