// The window and its two boxes under the colour scheme of the desktop: with
// a dark application palette set before they are created (as a desktop
// theme does) they look exactly as with Qt's default palette, pixel for
// pixel, and every text stands out from its background by at least 4.5:1.
// Each look is taken from grabs: the window at start (frequency_edit focused,
// "50" selected), the window with a CALC button focused, the multiplier box's
// open list, the message box and the error box.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <QTest>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "box_test.h"
#include "fixed_colours.h"
#include "pixel_mismatches.h"
#include "ui/fixed_look.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/select_on_focus_edit.h"
#include "ui/self_sizing_label.h"
#include "ui/user_change_combo_box.h"
#include "window_controls.h"

namespace {

const QString kTitle = QStringLiteral("Abc");

// A scheme as a desktop theme hands it to Qt: one colour per role, in the
// order of QPalette::ColorRole, for the active and inactive groups, and the
// disabled text colour. Where Qt has the accent role (6.6 and later), a
// scheme that names no accent gets its selection colour as the accent.
struct Scheme {
  const char* name;
  QRgb roles[QPalette::NColorRoles];
  QRgb disabled_text;
};

const Scheme kSchemes[] = {
    // qt6ct's "darker" scheme (/usr/share/qt6ct/colors/darker.conf).
    {"qt6ct darker",
     {0xffffffff, 0xff424245, 0xff979797, 0xff5e5c5b, 0xff302f2e, 0xff4a4947,
      0xffffffff, 0xffffffff, 0xffffffff, 0xff3d3d3d, 0xff222020, 0xffe7e4e0,
      0xff12608a, 0xfff9f9f9, 0xff0986d3, 0xffa70b06, 0xff5c5b5a, 0xffffffff,
      0xff3f3f36, 0xffffffff, 0x80ffffff,
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
      0xff12608a
#endif
     },
     0xff808080},
    // White on black everywhere, the selection included.
    {"white on black",
     {0xffffffff, 0xff000000, 0xff202020, 0xff101010, 0xff000000, 0xff080808,
      0xffffffff, 0xffffffff, 0xffffffff, 0xff000000, 0xff000000, 0xff000000,
      0xffffffff, 0xff000000, 0xffffff00, 0xff00ffff, 0xff101010, 0xffffffff,
      0xff000000, 0xffffffff, 0x80ffffff,
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
      0xffffffff
#endif
     },
     0xff606060},
};

QPalette PaletteOf(const Scheme& scheme) {
  QPalette palette;
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const QColor colour = QColor::fromRgba(scheme.roles[role]);
    const auto r = static_cast<QPalette::ColorRole>(role);
    palette.setColor(QPalette::Active, r, colour);
    palette.setColor(QPalette::Inactive, r, colour);
    palette.setColor(QPalette::Disabled, r, colour);
  }
  for (QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role,
                     QColor::fromRgba(scheme.disabled_text));
  }
  return palette;
}

// A rectangle of a grab that shows one text on one background.
struct TextArea {
  QString name;
  QRect rect;
};

// One grab and the texts on it.
struct Shot {
  QString name;
  QImage image;
  QList<TextArea> texts;
};

// The rectangle of a child in the coordinates of its window's grab.
QRect InWindow(const QWidget* widget, QRect rect) {
  return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

QRect Inside(const QWidget* widget, int margin) {
  return InWindow(widget,
                  widget->rect().adjusted(margin, margin, -margin, -margin));
}

// WCAG's relative luminance and contrast ratio.
double Luminance(QRgb colour) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
         0.0722 * channel(qBlue(colour));
}

double Contrast(QRgb a, QRgb b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The background of a text area is its most frequent colour; the text's
// colour shows in the pixel that differs most from it (glyph edges are
// blended, so this is a lower bound for the text's own contrast). nullopt
// when the area holds one colour only, that is no visible text at all.
std::optional<double> TextContrast(const QImage& image, const QRect& rect,
                                   QRgb* background, QRgb* ink) {
  QHash<QRgb, int> counts;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      ++counts[image.pixel(x, y)];
    }
  }
  if (counts.size() < 2) return std::nullopt;
  *background = counts.begin().key();
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    if (it.value() > counts[*background]) *background = it.key();
  }
  double best = 1;
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    const double contrast = Contrast(it.key(), *background);
    if (contrast > best) {
      best = contrast;
      *ink = it.key();
    }
  }
  return best;
}

}  // namespace

class DesktopSchemesTest : public BoxTest {
  Q_OBJECT

 private slots:
  void initTestCase();

  void FixedPaletteSetsEveryRole_data();
  void FixedPaletteSetsEveryRole();
  void LooksAsWithDefaultScheme_data();
  void LooksAsWithDefaultScheme();
  void TextsAreReadable_data();
  void TextsAreReadable();

 private:
  void TearDown() override;
  // Grabs the window and the boxes in the current application palette.
  QList<Shot> TakeShots();
  void UseScheme(const QString& name);

  QList<Shot> default_shots_;
  QPalette default_palette_;
};

void DesktopSchemesTest::initTestCase() {
  window::UseMessageFont();
  // A caret that never blinks looks the same in every grab.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  default_palette_ = QApplication::palette();
  // The default look is Fusion's; the schemes below set it again.
  QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
}

// The fixed palette is the table's, whatever the desktop scheme, with every
// role of every group set in a solid colour: a role left unset would show the
// desktop's colour.
void DesktopSchemesTest::FixedPaletteSetsEveryRole_data() {
  QTest::addColumn<QString>("scheme");
  QTest::newRow("default") << QStringLiteral("default");
  for (const Scheme& scheme : kSchemes) {
    QTest::newRow(scheme.name) << QString::fromLatin1(scheme.name);
  }
}

void DesktopSchemesTest::FixedPaletteSetsEveryRole() {
  QFETCH(QString, scheme);
  UseScheme(scheme);
  const QPalette palette = window::FixedPalette();
  const QStringList wrong = RolesUnlikeTheTable(palette);
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  // The accent goes with the selection, in every group.
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    QCOMPARE(palette.color(group, QPalette::Accent),
             palette.color(group, QPalette::Highlight));
  }
#endif
}

void DesktopSchemesTest::TearDown() {
  QApplication::setPalette(default_palette_);
}

void DesktopSchemesTest::UseScheme(const QString& name) {
  if (name == "default") return;
  for (const Scheme& scheme : kSchemes) {
    if (name == QLatin1String(scheme.name)) {
      QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
      QApplication::setPalette(PaletteOf(scheme));
      return;
    }
  }
  QFAIL(qPrintable(QStringLiteral("no scheme ") + name));
}

QList<Shot> DesktopSchemesTest::TakeShots() {
  QList<Shot> shots;
  window::MainWindow form(kTitle);
  form.show();
  if (!QTest::qWaitForWindowActive(&form)) return shots;

  const auto label_areas = [&form] {
    QList<TextArea> texts;
    for (const window::SelfSizingLabel* label :
         {Named<window::SelfSizingLabel>(&form, "frequency_label"),
          Named<window::SelfSizingLabel>(&form, "capacitance_label"),
          Named<window::SelfSizingLabel>(&form, "inductance_label"),
          Named<window::SelfSizingLabel>(&form, "frequency_unit_label"),
          Named<window::SelfSizingLabel>(&form, "component_unit_label"),
          Named<window::SelfSizingLabel>(&form, "result_label"),
          Named<window::SelfSizingLabel>(&form, "unit_label")}) {
      texts << TextArea{label->objectName(), InWindow(label, label->rect())};
    }
    for (const QGroupBox* frame : {Named<QGroupBox>(&form, "xc_frame"),
                                   Named<QGroupBox>(&form, "xl_frame")}) {
      const int width = frame->fontMetrics().horizontalAdvance(frame->title());
      texts << TextArea{frame->objectName() + QStringLiteral(" title"),
                        InWindow(frame, QRect(8, 0, width + 1,
                                              frame->fontMetrics().height()))};
    }
    for (const QPushButton* button : {Named<QPushButton>(&form, "xl_button"),
                                      Named<QPushButton>(&form, "xc_button")}) {
      texts << TextArea{button->objectName(), Inside(button, 6)};
    }
    texts << TextArea{"component_edit", Inside(Named<window::SelectOnFocusEdit>(
                                                   &form, "component_edit"),
                                               3)}
          << TextArea{"result_edit", Inside(Named<window::SelectOnFocusEdit>(
                                                &form, "result_edit"),
                                            3)}
          << TextArea{
                 "unit_box edit part",
                 Inside(Named<window::UserChangeComboBox>(&form, "unit_box")
                            ->lineEdit(),
                        1)};
    return texts;
  };

  // At start: frequency_edit has the focus and its text selected.
  {
    QList<TextArea> texts = label_areas();
    const QLineEdit* edit =
        Named<window::SelectOnFocusEdit>(&form, "frequency_edit");
    const QRect inner = Inside(edit, 3);
    const int selected =
        edit->fontMetrics().horizontalAdvance(edit->selectedText());
    texts << TextArea{
        "frequency_edit selection",
        QRect(inner.left() + 1, inner.top(), selected - 1, inner.height())};
    shots << Shot{"window at start", form.grab().toImage(), texts};
  }
  // A focused CALC button is drawn as the default button.
  Named<QPushButton>(&form, "xc_button")->setFocus(Qt::TabFocusReason);
  {
    QList<TextArea> texts = label_areas();
    texts << TextArea{
        "frequency_edit",
        Inside(Named<window::SelectOnFocusEdit>(&form, "frequency_edit"), 3)};
    shots << Shot{"window with CALC focused", form.grab().toImage(), texts};
  }
  // The open list, "Ohm" highlighted.
  window::UserChangeComboBox* box =
      Named<window::UserChangeComboBox>(&form, "unit_box");
  box->showPopup();
  QAbstractItemView* list = box->view();
  if (QTest::qWaitForWindowExposed(list->window())) {
    QList<TextArea> texts;
    for (int row = 0; row < box->count(); ++row) {
      const QRect item = list->visualRect(box->model()->index(row, 0));
      texts << TextArea{
          box->itemText(row),
          QRect(list->viewport()->mapTo(list->window(), item.topLeft()),
                item.size())};
    }
    shots << Shot{"open list", list->window()->grab().toImage(), texts};
  }
  box->hidePopup();

  // The boxes, grabbed while they are open.
  const auto grab_box = [this, &shots](const QString& name) {
    watch()->CloseWith([&shots, name](QWidget* open) {
      QList<TextArea> texts;
      for (const QLabel* label : open->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
          texts << TextArea{name + QStringLiteral(" text"),
                            InWindow(label, label->rect())};
        }
      }
      for (const QPushButton* button : open->findChildren<QPushButton*>()) {
        texts << TextArea{name + QStringLiteral(" OK"), Inside(button, 4)};
      }
      shots << Shot{name, open->grab().toImage(), texts};
      BoxWatch::ClickDefaultButton(open);
    });
  };
  grab_box(QStringLiteral("message box"));
  window::PlainMessageBox::Show(
      &form, kTitle, QStringLiteral("Error, invalid input data [4] !"));
  grab_box(QStringLiteral("error box"));
  window::ShowErrorBox(&form, kTitle, QStringLiteral("Gleitkommaüberlauf."));
  watch()->Take();
  return shots;
}

void DesktopSchemesTest::LooksAsWithDefaultScheme_data() {
  QTest::addColumn<QString>("scheme");
  for (const Scheme& scheme : kSchemes)
    QTest::newRow(scheme.name) << scheme.name;
}

void DesktopSchemesTest::LooksAsWithDefaultScheme() {
  QFETCH(QString, scheme);
  if (default_shots_.isEmpty()) default_shots_ = TakeShots();
  QCOMPARE(default_shots_.size(), 5);
  UseScheme(scheme);
  const QList<Shot> shots = TakeShots();
  QCOMPARE(shots.size(), default_shots_.size());
  QStringList wrong;
  for (int i = 0; i < shots.size(); ++i) {
    const QImage& expected = default_shots_[i].image;
    const QImage& shown = shots[i].image;
    if (expected.size() != shown.size()) {
      wrong << shots[i].name + QStringLiteral(": sizes %1 x %2 and %3 x %4")
                                   .arg(expected.width())
                                   .arg(expected.height())
                                   .arg(shown.width())
                                   .arg(shown.height());
      continue;
    }
    const PixelMismatches differences = CompareImages(expected, shown);
    if (!differences.Empty()) {
      wrong << shots[i].name + ": " + QString::fromUtf8(differences.Report());
    }
  }
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

void DesktopSchemesTest::TextsAreReadable_data() {
  QTest::addColumn<QString>("scheme");
  QTest::newRow("default") << "default";
  for (const Scheme& scheme : kSchemes)
    QTest::newRow(scheme.name) << scheme.name;
}

void DesktopSchemesTest::TextsAreReadable() {
  QFETCH(QString, scheme);
  UseScheme(scheme);
  const QList<Shot> shots = TakeShots();
  QCOMPARE(shots.size(), 5);
  QStringList wrong;
  for (const Shot& shot : shots) {
    for (const TextArea& text : shot.texts) {
      QRgb background = 0;
      QRgb ink = 0;
      const std::optional<double> contrast =
          TextContrast(shot.image, text.rect, &background, &ink);
      if (!contrast) {
        wrong << QStringLiteral("%1, %2: no text to see")
                     .arg(shot.name, text.name);
      } else if (*contrast < 4.5) {
        wrong << QStringLiteral("%1, %2: %3 on %4, %5:1")
                     .arg(shot.name, text.name, Hex(ink), Hex(background))
                     .arg(*contrast, 0, 'f', 3);
      }
    }
  }
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

QTEST_MAIN(DesktopSchemesTest)
#include "tst_desktop_schemes.moc"
