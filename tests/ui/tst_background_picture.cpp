// The window's background picture, checked pixel by pixel against the
// picture's geometry: its sample pixels, the glow and the shadow recomputed
// from their tables over their whole bands, every black run of the sketches
// and formulas, every glyph's ink box, the title, and the colours each part
// may use.  Failures name the pixels: "(x, y) is RRGGBB, expected RRGGBB".
#include <QImage>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "picture/background_picture.h"
#include "pixel_mismatches.h"

namespace {

constexpr int kWidth = 867;
constexpr int kHeight = 443;

constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kTitleBlue = 0xff0080ff;
constexpr QRgb kPanelFill = 0xfff7f4f0;
constexpr QRgb kPanelOutline = 0xffe8e6cc;
constexpr QRgb kGreyAA = 0xffaaaaaa;
constexpr QRgb kBackground = 0xffefefef;

// Both ends included, like every range of the picture's geometry.
struct Box {
  int left, top, right, bottom;
  bool Contains(int x, int y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
  Box Moved(int dx, int dy) const {
    return {left + dx, top + dy, right + dx, bottom + dy};
  }
};

constexpr Box kSheet = {19, 18, 847, 424};
constexpr Box kPanel = {261, 30, 832, 400};
constexpr Box kStrip = {289, 43, 772, 70};
constexpr Box kGradient = {291, 45, 770, 68};
constexpr int kInductorDx = 1;
constexpr int kInductorDy = 211;

QRgb Grey(int level) { return qRgb(level, level, level); }

// --- Sheet glow and panel shadow -------------------------------------------

// Glow darkness by distance outside the sheet's outline on one axis.
int GlowTable(int distance) {
  static const int kTable[] = {103, 101, 98, 90, 77, 61, 42, 25, 12, 5, 1};
  return distance <= 10 ? kTable[distance] : 0;
}

int GlowDistance(int pos, int first, int last) {
  return pos < first ? first - pos : pos > last ? pos - last : 0;
}

QRgb ExpectedGlow(int x, int y) {
  const int product = GlowTable(GlowDistance(x, kSheet.left, kSheet.right)) *
                      GlowTable(GlowDistance(y, kSheet.top, kSheet.bottom));
  const int darkness = static_cast<int>(std::floor(product / 103.0 + 0.5));
  return Grey(0xef - darkness);
}

// Shadow darkness on one axis, by the place relative to the shadow
// rectangle's range first..last: the nth pixel inside from the nearer edge,
// or the nth pixel beyond it.
int ShadowTable(int pos, int first, int last) {
  if (pos >= first && pos <= last) {
    static const int kInside[] = {94, 123, 143, 153, 157};  // 1st .. 5th+
    const int place = std::min(pos - first, last - pos) + 1;
    return kInside[std::min(place, 5) - 1];
  }
  static const int kOutside[] = {61, 32, 12, 3};  // 1st .. 4th, then 0
  const int place = pos < first ? first - pos : pos - last;
  return place <= 4 ? kOutside[place - 1] : 0;
}

QRgb ExpectedShadowOnSheet(int x, int y) {
  const Box shadow = kPanel.Moved(3, 3);
  const int product = ShadowTable(x, shadow.left, shadow.right) *
                      ShadowTable(y, shadow.top, shadow.bottom);
  const int darkness = static_cast<int>(std::floor(product / 157.0 + 0.5));
  return Grey(0xff - darkness);
}

// --- Black ink of the sketches and formulas ----------------------------------

void AddOutline(std::vector<Box>& runs, Box r) {
  runs.push_back({r.left, r.top, r.right, r.top});
  runs.push_back({r.left, r.bottom, r.right, r.bottom});
  runs.push_back({r.left, r.top, r.left, r.bottom});
  runs.push_back({r.right, r.top, r.right, r.bottom});
}

// Every exactly given black run of the left part of the sheet.
std::vector<Box> BlackRuns() {
  std::vector<Box> shared;  // both sketches, in the capacitor sketch's place
  AddOutline(shared, {32, 66, 91, 120});  // generator box
  // Sine wave, column by column: x, first row, last row.
  const int sine[][3] = {
      {50, 104, 106}, {51, 103, 103}, {52, 103, 103}, {53, 103, 103},
      {54, 102, 102}, {55, 102, 102}, {56, 103, 103}, {57, 103, 103},
      {58, 103, 103}, {59, 104, 106}, {60, 107, 107}, {61, 107, 108},
      {62, 109, 111}, {63, 112, 112}, {64, 112, 112}, {65, 112, 112},
      {66, 113, 113}, {67, 113, 113}, {68, 112, 112}, {69, 112, 112},
      {70, 112, 112}, {71, 109, 111}, {72, 108, 108},
  };
  for (const auto& c : sine) shared.push_back({c[0], c[1], c[0], c[2]});
  // Loop: top, bottom, and the left side outside the generator box.
  shared.push_back({61, 49, 144, 49});
  shared.push_back({61, 137, 144, 137});
  shared.push_back({61, 49, 61, 66});
  shared.push_back({61, 120, 61, 137});
  for (int y : {49, 137}) {  // dashed leads
    shared.push_back({168, y, 178, y});
    shared.push_back({185, y, 196, y});
    shared.push_back({203, y, 215, y});
  }
  shared.push_back({215, 49, 215, 72});  // resistor lead
  shared.push_back({215, 114, 215, 137});
  AddOutline(shared, {206, 72, 224, 114});  // resistor box

  std::vector<Box> runs = shared;
  for (const Box& r : shared) runs.push_back(r.Moved(kInductorDx, kInductorDy));

  // Capacitor: plates, and the loop's right side ending in them.
  runs.push_back({132, 84, 156, 90});
  runs.push_back({132, 96, 156, 102});
  runs.push_back({144, 49, 144, 84});
  runs.push_back({144, 102, 144, 137});

  // Coil: the straight parts of the right side and four humps.
  runs.push_back({145, 260, 145, 282});
  runs.push_back({145, 326, 145, 348});
  for (int k = 0; k < 4; ++k) {
    const int r = 283 + 11 * k;
    runs.push_back({146, r, 148, r});
    runs.push_back({149, r + 1, 149, r + 2});
    runs.push_back({150, r + 3, 150, r + 5});
    runs.push_back({149, r + 6, 149, r + 7});
    runs.push_back({146, r + 8, 148, r + 8});
    runs.push_back({144, r + 9, 145, r + 9});
    runs.push_back({145, r + 10, 145, r + 10});
  }
  // The coil's "L" and the L of "XL", given stroke by stroke.
  runs.push_back({154, 287, 154, 294});
  runs.push_back({154, 294, 158, 294});
  runs.push_back({235, 292, 235, 299});
  runs.push_back({236, 299, 236, 299});

  // Equals signs and the fraction bar.
  runs.push_back({98, 177, 113, 177});
  runs.push_back({98, 182, 113, 182});
  runs.push_back({127, 181, 230, 181});
  runs.push_back({99, 375, 114, 375});
  runs.push_back({99, 380, 114, 380});
  return runs;
}

struct GlyphBox {
  const char* name;
  Box box;
};

// The ink box of every black glyph.
const std::vector<GlyphBox>& BlackGlyphs() {
  static const std::vector<GlyphBox> glyphs = [] {
    std::vector<GlyphBox> shared = {
        {"G", {53, 76, 66, 90}},
        {"X of the resistor label", {227, 81, 232, 88}},
    };
    std::vector<GlyphBox> all = {
        {"capacitor G", shared[0].box},
        {"XC label X", shared[1].box},
        {"inductor G", shared[0].box.Moved(kInductorDx, kInductorDy)},
        {"XL label X", shared[1].box.Moved(kInductorDx, kInductorDy)},
        {"capacitor label C", {147, 69, 152, 76}},
        {"XC label C", {234, 81, 239, 88}},
        {"coil label L", {154, 287, 158, 294}},
        {"XL label L", {235, 292, 236, 299}},
        {"XC formula X", {47, 171, 67, 189}},
        {"XC formula subscript C", {67, 186, 79, 199}},
        {"XC formula 1", {169, 154, 177, 172}},
        {"XC formula 2", {135, 187, 148, 205}},
        {"XC formula pi", {158, 193, 171, 205}},
        {"XC formula f", {174, 186, 192, 211}},
        {"XC formula C", {202, 187, 219, 205}},
        {"XL formula X", {46, 370, 66, 388}},
        {"XL formula subscript L", {65, 383, 75, 396}},
        {"XL formula 2", {123, 369, 136, 387}},
        {"XL formula pi", {146, 375, 159, 387}},
        {"XL formula f", {162, 368, 180, 393}},
        {"XL formula L", {181, 369, 196, 387}},
    };
    return all;
  }();
  return glyphs;
}

// The title strip's gradient row by row, 45 to 68.
QRgb GradientRow(int y) {
  const int half = std::min(y - 45, 68 - y);
  static const QRgb kTopHalf[] = {
      // rows 45 .. 56
      0xf8fcfd, 0xf6fafb, 0xf5f9fa, 0xf5f9fa, 0xf5f9fa, 0xf5f9fa,
      0xf4f8f9, 0xf4f8f9, 0xf4f8fb, 0xf3f7fa, 0xf1f6f9, 0xf1f6f9,
  };
  return 0xff000000 | kTopHalf[half];
}

enum class Palette { kBlackAndWhite, kGrey, kGradientOrTitle };

}  // namespace

Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(Palette)

class TestBackgroundPicture : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { picture_ = picture::PaintBackgroundPicture(); }

  void isAnOpaqueImageOfTheClientSize() {
    QCOMPARE(picture_.size(), QSize(kWidth, kHeight));
    QCOMPARE(picture_.format(), QImage::Format_RGB32);
    QVERIFY(!picture_.hasAlphaChannel());
    // Format_RGB32 wants 0xffRRGGBB in memory; pixel() hides the stored
    // alpha byte, so read the words themselves.
    PixelMismatches wrong;
    for (int y = 0; y < kHeight; ++y) {
      const QRgb* row =
          reinterpret_cast<const QRgb*>(picture_.constScanLine(y));
      for (int x = 0; x < kWidth; ++x) {
        if (qAlpha(row[x]) != 0xff) {
          wrong.Add(x, y,
                    QString::asprintf("is stored as %08X",
                                      static_cast<unsigned>(row[x])));
        }
      }
    }
    QVERIFY2(wrong.Empty(), wrong.Report());
  }

  // A pixel that no step paints keeps whatever the allocator left there,
  // which differs from call to call.
  void isTheSameOnEveryCall() {
    QCOMPARE(picture::PaintBackgroundPicture(), picture_);
  }

  void samplePixels_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QRgb>("colour");
    const struct {
      int x, y;
      QRgb colour;
    } samples[] = {
        // clang-format off
        // Corners of the client area.
        {0, 0, 0xefefef}, {866, 0, 0xefefef},
        {0, 442, 0xefefef}, {866, 442, 0xefefef},
        // Across row 221: glow, sheet, panel, shadow, sheet, glow.
        {8, 221, 0xefefef}, {9, 221, 0xeeeeee}, {18, 221, 0x8a8a8a},
        {19, 221, 0xaaaaaa}, {20, 221, 0xffffff}, {261, 221, 0xe8e6cc},
        {262, 221, 0xf7f4f0}, {832, 221, 0xe8e6cc}, {833, 221, 0x707070},
        {839, 221, 0xfcfcfc}, {840, 221, 0xffffff}, {847, 221, 0xaaaaaa},
        {848, 221, 0x8a8a8a},
        // Down column 440: shadow trace, panel, title strip, panel, shadow.
        {440, 29, 0xfcfcfc}, {440, 30, 0xe8e6cc}, {440, 31, 0xf7f4f0},
        {440, 43, 0xaaaaaa}, {440, 44, 0xf7f4f0}, {440, 45, 0xf8fcfd},
        {440, 56, 0xf1f6f9}, {440, 68, 0xf8fcfd}, {440, 69, 0xf7f4f0},
        {440, 70, 0xaaaaaa}, {440, 400, 0xe8e6cc}, {440, 401, 0x707070},
        {440, 407, 0xfcfcfc}, {440, 408, 0xffffff},
        // clang-format on
    };
    for (const auto& s : samples) {
      QTest::addRow("(%d, %d)", s.x, s.y)
          << s.x << s.y << (0xff000000 | s.colour);
    }
  }

  void samplePixels() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QRgb, colour);
    PixelMismatches wrong;
    wrong.Expect(x, y, picture_.pixel(x, y), colour);
    QVERIFY2(wrong.Empty(), wrong.Report());
  }

  // Outwards from each side of the sheet, level with its middle.
  void glowBesideEachSide_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("left") << 18 << 221 << -1 << 0;
    QTest::newRow("right") << 848 << 221 << 1 << 0;
    QTest::newRow("top") << 433 << 17 << 0 << -1;
    QTest::newRow("bottom") << 433 << 425 << 0 << 1;
  }

  void glowBesideEachSide() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, dx);
    QFETCH(int, dy);
    const int greys[] = {0x8a, 0x8d, 0x95, 0xa2, 0xb2, 0xc5,
                         0xd6, 0xe3, 0xea, 0xee, 0xef, 0xef};
    PixelMismatches wrong;
    for (int grey : greys) {
      wrong.Expect(x, y, picture_.pixel(x, y), Grey(grey));
      x += dx;
      y += dy;
    }
    QVERIFY2(wrong.Empty(), wrong.Report());
  }

  // Every pixel outside the sheet's outline: the background darkened by the
  // product of the two axes' glow values / 103, which is the plain EFEFEF
  // from the eleventh pixel out and fades sooner around the corners.
  void glowFollowsItsTableAllAroundTheSheet() {
    PixelMismatches wrong;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (kSheet.Contains(x, y)) continue;
        wrong.Expect(x, y, picture_.pixel(x, y), ExpectedGlow(x, y));
      }
    }
    QVERIFY2(wrong.Empty(), wrong.Report());
  }

  void shadowBesideEachSide_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("right of the panel") << 833 << 215 << 1 << 0;
    QTest::newRow("below the panel") << 547 << 401 << 0 << 1;
  }

  void shadowBesideEachSide() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, dx);
    QFETCH(int, dy);
    const int greys[] = {0x70, 0x84, 0xa1, 0xc2, 0xdf, 0xf3, 0xfc, 0xff};
    PixelMismatches wrong;
    for (int grey : greys) {
      wrong.Expect(x, y, picture_.pixel(x, y), Grey(grey));
      x += dx;
      y += dy;
    }
    QVERIFY2(wrong.Empty(), wrong.Report());
  }

  // Every sheet pixel right of the sketches that the panel leaves visible:
  // white darkened by the product of the two axes' shadow values / 157.
  void shadowFollowsItsTableWhereverThePanelLeavesItVisible() {
    PixelMismatches wrong;
    for (int y = kSheet.top + 1; y < kSheet.bottom; ++y) {
      for (int x = 260; x < kSheet.right; ++x) {
        if (kPanel.Contains(x, y)) continue;
        wrong.Expect(x, y, picture_.pixel(x, y), ExpectedShadowOnSheet(x, y));
      }
    }
    QVERIFY2(wrong.Empty(), wrong.Report());
  }

  void uniformAreas_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<QRgb>("colour");
    const struct {
      const char* name;
      Box box;
      QRgb colour;
    } areas[] = {
        {"sheet outline, top", {19, 18, 847, 18}, kGreyAA},
        {"sheet outline, bottom", {19, 424, 847, 424}, kGreyAA},
        {"sheet outline, left", {19, 18, 19, 424}, kGreyAA},
        {"sheet outline, right", {847, 18, 847, 424}, kGreyAA},
        {"sheet above the panel", {20, 19, 846, 28}, kWhite},
        {"sheet right of the shadow", {840, 19, 846, 423}, kWhite},
        {"sheet below the shadow", {20, 408, 846, 423}, kWhite},
        {"panel outline, top", {261, 30, 832, 30}, kPanelOutline},
        {"panel outline, bottom", {261, 400, 832, 400}, kPanelOutline},
        {"panel outline, left", {261, 30, 261, 400}, kPanelOutline},
        {"panel outline, right", {832, 30, 832, 400}, kPanelOutline},
        {"panel above the strip", {262, 31, 831, 42}, kPanelFill},
        {"panel left of the strip", {262, 43, 288, 70}, kPanelFill},
        {"panel right of the strip", {773, 43, 831, 70}, kPanelFill},
        {"panel below the strip", {262, 71, 831, 399}, kPanelFill},
        {"strip outline, top", {289, 43, 772, 43}, kGreyAA},
        {"strip outline, bottom", {289, 70, 772, 70}, kGreyAA},
        {"strip outline, left", {289, 43, 289, 70}, kGreyAA},
        {"strip outline, right", {772, 43, 772, 70}, kGreyAA},
        {"ring inside the strip, top", {290, 44, 771, 44}, kPanelFill},
        {"ring inside the strip, bottom", {290, 69, 771, 69}, kPanelFill},
        {"ring inside the strip, left", {290, 44, 290, 69}, kPanelFill},
        {"ring inside the strip, right", {771, 44, 771, 69}, kPanelFill},
        // Opaque labels fill their rectangles with the label colour; on
        // exactly the panel's fill no box shows around their texts.
        {"frequency_label", {290, 97, 290 + 72 - 1, 97 + 20 - 1}, kPanelFill},
        {"capacitance_label",
         {290, 144, 290 + 71 - 1, 144 + 20 - 1},
         kPanelFill},
        {"inductance_label",
         {291, 163, 291 + 81 - 1, 163 + 20 - 1},
         kPanelFill},
        {"result_label", {290, 230, 290 + 81 - 1, 230 + 20 - 1}, kPanelFill},
        {"unit_label", {290, 270, 290 + 88 - 1, 270 + 20 - 1}, kPanelFill},
        {"between the capacitor plates", {132, 91, 156, 95}, kWhite},
        {"coil label L beside its upright", {155, 287, 158, 293}, kWhite},
        {"XL label L above its foot", {236, 292, 236, 298}, kWhite},
    };
    for (const auto& a : areas) {
      QTest::newRow(a.name) << a.box << a.colour;
    }
  }

  void uniformAreas() {
    QFETCH(Box, box);
    QFETCH(QRgb, colour);
    PixelMismatches wrong;
    for (int y = box.top; y <= box.bottom; ++y) {
      for (int x = box.left; x <= box.right; ++x) {
        wrong.Expect(x, y, picture_.pixel(x, y), colour);
      }
    }
    QVERIFY2(wrong.Empty(), wrong.Report());
  }

  // Left of the panel's shadow trace, every pixel of the sheet's interior is
  // black on a given run, white off all runs and glyphs, and only black or
  // white inside a glyph's ink box.
  void leftPartHoldsExactlyTheGivenRunsAndGlyphs() {
    const std::vector<Box> runs = BlackRuns();
    const auto on_run = [&](int x, int y) {
      for (const Box& r : runs) {
        if (r.Contains(x, y)) return true;
      }
      return false;
    };
    const auto in_glyph = [&](int x, int y) {
      for (const GlyphBox& g : BlackGlyphs()) {
        if (g.box.Contains(x, y)) return true;
      }
      return false;
    };
    PixelMismatches wrong;
    for (int y = kSheet.top + 1; y < kSheet.bottom; ++y) {
      for (int x = kSheet.left + 1; x < 260; ++x) {
        const QRgb got = picture_.pixel(x, y);
        if (on_run(x, y)) {
          wrong.Expect(x, y, got, kBlack);
        } else if (!in_glyph(x, y)) {
          wrong.Expect(x, y, got, kWhite);
        }
      }
    }
    QVERIFY2(wrong.Empty(), wrong.Report());
  }

  void glyphInkBoxes_data() {
    QTest::addColumn<Box>("box");
    for (const GlyphBox& g : BlackGlyphs()) QTest::newRow(g.name) << g.box;
  }

  // The bounding box of the black pixels inside a glyph's ink box is that
  // box: the glyph touches all four of its edges.  (Ink outside the box is
  // caught by leftPartHoldsExactlyTheGivenRunsAndGlyphs.)
  void glyphInkBoxes() {
    QFETCH(Box, box);
    Box ink = {kWidth, kHeight, -1, -1};
    for (int y = box.top; y <= box.bottom; ++y) {
      for (int x = box.left; x <= box.right; ++x) {
        if (picture_.pixel(x, y) != kBlack) continue;
        ink = {std::min(ink.left, x), std::min(ink.top, y),
               std::max(ink.right, x), std::max(ink.bottom, y)};
      }
    }
    const QByteArray message =
        QString::asprintf("ink box x %d-%d, y %d-%d, expected x %d-%d, y %d-%d",
                          ink.left, ink.right, ink.top, ink.bottom, box.left,
                          box.right, box.top, box.bottom)
            .toUtf8();
    QVERIFY2(ink.left == box.left && ink.right == box.right &&
                 ink.top == box.top && ink.bottom == box.bottom,
             message);
  }

  void coloursArePure_data() {
    QTest::addColumn<Box>("box");
    QTest::addColumn<Palette>("palette");
    const struct {
      const char* name;
      Box box;
      Palette palette;
    } regions[] = {
        {"capacitor sketch", {32, 49, 239, 137}, Palette::kBlackAndWhite},
        {"XC formula", {47, 154, 230, 211}, Palette::kBlackAndWhite},
        {"inductor sketch", {33, 260, 236, 348}, Palette::kBlackAndWhite},
        {"XL formula", {46, 368, 196, 396}, Palette::kBlackAndWhite},
        {"glow above the sheet", {0, 0, 866, 17}, Palette::kGrey},
        {"glow below the sheet", {0, 425, 866, 442}, Palette::kGrey},
        {"glow left of the sheet", {0, 18, 18, 424}, Palette::kGrey},
        {"glow right of the sheet", {848, 18, 866, 424}, Palette::kGrey},
        {"shadow right of the panel", {833, 29, 839, 407}, Palette::kGrey},
        {"shadow below the panel", {260, 401, 839, 407}, Palette::kGrey},
        {"shadow trace left of the panel", {260, 29, 260, 407}, Palette::kGrey},
        {"shadow trace above the panel", {260, 29, 839, 29}, Palette::kGrey},
        {"title strip gradient", kGradient, Palette::kGradientOrTitle},
    };
    for (const auto& r : regions) {
      QTest::newRow(r.name) << r.box << r.palette;
    }
  }

  void coloursArePure() {
    QFETCH(Box, box);
    QFETCH(Palette, palette);
    PixelMismatches wrong;
    for (int y = box.top; y <= box.bottom; ++y) {
      for (int x = box.left; x <= box.right; ++x) {
        const QRgb got = picture_.pixel(x, y);
        switch (palette) {
          case Palette::kBlackAndWhite:
            if (got != kBlack && got != kWhite) {
              wrong.Fail(x, y, got, "neither black nor white");
            }
            break;
          case Palette::kGrey:
            if (qRed(got) != qGreen(got) || qGreen(got) != qBlue(got)) {
              wrong.Fail(x, y, got, "not a grey");
            }
            break;
          case Palette::kGradientOrTitle:
            if (got != kTitleBlue && got != GradientRow(y)) {
              wrong.Fail(x, y, got,
                         "neither title blue nor the row's gradient " +
                             Hex(GradientRow(y)));
            }
            break;
        }
      }
    }
    QVERIFY2(wrong.Empty(), wrong.Report());
  }

  // Each gradient row shows its colour at both ends, beyond any title text.
  void titleStripGradientRows() {
    PixelMismatches wrong;
    for (int y = kGradient.top; y <= kGradient.bottom; ++y) {
      for (int x : {kGradient.left, kGradient.left + 100, kGradient.right - 100,
                    kGradient.right}) {
        wrong.Expect(x, y, picture_.pixel(x, y), GradientRow(y));
      }
    }
    QVERIFY2(wrong.Empty(), wrong.Report());
  }

  // "Trelvand": eight letters separated by 1 or 2 blank columns, bottoms on
  // row 62, the capital 9 rows high, l and d 10, the others 7, the whole
  // text centred on the strip (whose middle lies between x 530 and 531).
  void titleLettersStandInTheirRowsCentredOnTheStrip() {
    std::vector<Box> letters;  // columns with blue ink, grouped into letters
    for (int x = kGradient.left; x <= kGradient.right; ++x) {
      int top = kHeight, bottom = -1;
      for (int y = kGradient.top; y <= kGradient.bottom; ++y) {
        if (picture_.pixel(x, y) != kTitleBlue) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
      if (bottom < 0) continue;
      if (!letters.empty() && letters.back().right == x - 1) {
        Box& l = letters.back();
        l = {l.left, std::min(l.top, top), x, std::max(l.bottom, bottom)};
      } else {
        letters.push_back({x, top, x, bottom});
      }
    }
    QString found;
    for (const Box& l : letters) {
      found += QString::asprintf(" [x %d-%d, y %d-%d]", l.left, l.right, l.top,
                                 l.bottom);
    }
    const QByteArray message = ("letters:" + found).toUtf8();
    QVERIFY2(letters.size() == 8, message);

    const int tops[] = {54, 56, 56, 53, 56, 56, 56, 53};  // T r e l v a n d
    for (std::size_t i = 0; i < letters.size(); ++i) {
      QVERIFY2(letters[i].top == tops[i] && letters[i].bottom == 62, message);
      if (i > 0) {
        const int gap = letters[i].left - letters[i - 1].right - 1;
        QVERIFY2(gap == 1 || gap == 2, message);
      }
    }
    QVERIFY2(letters.front().left + letters.back().right == 530 + 531, message);
  }

  // --- The picture for screens of other device pixel ratios ---------------

  void atRatioOneIsThePictureItself() {
    const QImage shown = picture::PictureAtRatio(picture_, 1);
    QCOMPARE(shown, picture_);
    QCOMPARE(shown.devicePixelRatio(), 1.0);
  }

  void atIntegerRatiosEachPixelIsABlock_data() {
    QTest::addColumn<int>("n");
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
  }

  // The 1x picture with every pixel written n x n times, nothing else.
  void atIntegerRatiosEachPixelIsABlock() {
    QFETCH(int, n);
    const QImage shown = picture::PictureAtRatio(picture_, n);
    QCOMPARE(shown.size(), QSize(kWidth * n, kHeight * n));
    QCOMPARE(shown.devicePixelRatio(), qreal(n));
    PixelMismatches wrong;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const QRgb colour = picture_.pixel(x, y);
        for (int dy = 0; dy < n; ++dy) {
          for (int dx = 0; dx < n; ++dx) {
            wrong.Expect(x * n + dx, y * n + dy,
                         shown.pixel(x * n + dx, y * n + dy), colour);
          }
        }
      }
    }
    QVERIFY2(wrong.Empty(), wrong.Report());
  }

  void atFractionalRatiosEachPixelKeepsItsColour_data() {
    QTest::addColumn<double>("ratio");
    for (double ratio : {1.25, 1.5, 1.75, 2.5}) {
      QTest::addRow("%g", ratio) << ratio;
    }
  }

  // Each device pixel shows one picture pixel: along each axis the picture
  // pixels follow in order, none left out, each over floor(ratio) or
  // ceil(ratio) device pixels (the last one also over the device pixel that
  // the rounded-up size adds). A small picture whose every pixel has a
  // colour of its own tells them apart; in the real picture no colour turns
  // up that it does not hold.
  void atFractionalRatiosEachPixelKeepsItsColour() {
    QFETCH(double, ratio);
    constexpr int kCodedWidth = 31;
    constexpr int kCodedHeight = 17;
    QImage coded(kCodedWidth, kCodedHeight, QImage::Format_RGB32);
    for (int y = 0; y < kCodedHeight; ++y) {
      for (int x = 0; x < kCodedWidth; ++x)
        coded.setPixel(x, y, qRgb(x, y, 0x55));
    }
    const QImage shown = picture::PictureAtRatio(coded, ratio);
    QCOMPARE(shown.size(),
             QSize(static_cast<int>(std::ceil(kCodedWidth * ratio)),
                   static_cast<int>(std::ceil(kCodedHeight * ratio))));
    QCOMPARE(shown.devicePixelRatio(), ratio);

    // The picture pixel that each device column and row took.
    const auto runs_are_even = [ratio](const std::vector<int>& sources,
                                       int count) -> QString {
      int at = 0;
      for (int source = 0; source < count; ++source) {
        int length = 0;
        while (at < static_cast<int>(sources.size()) && sources[at] == source) {
          ++at;
          ++length;
        }
        const int longest =
            static_cast<int>(std::ceil(ratio)) + (source == count - 1 ? 1 : 0);
        if (length < static_cast<int>(std::floor(ratio)) || length > longest) {
          return QString::asprintf("picture pixel %d covers %d device pixels",
                                   source, length);
        }
      }
      if (at != static_cast<int>(sources.size())) {
        return QString::asprintf("device pixel %d shows picture pixel %d", at,
                                 sources[at]);
      }
      return QString();
    };
    std::vector<int> columns;
    for (int x = 0; x < shown.width(); ++x)
      columns.push_back(qRed(shown.pixel(x, 0)));
    std::vector<int> rows;
    for (int y = 0; y < shown.height(); ++y)
      rows.push_back(qGreen(shown.pixel(0, y)));
    const QString column_fault = runs_are_even(columns, kCodedWidth);
    QVERIFY2(column_fault.isEmpty(), qPrintable("columns: " + column_fault));
    const QString row_fault = runs_are_even(rows, kCodedHeight);
    QVERIFY2(row_fault.isEmpty(), qPrintable("rows: " + row_fault));
    PixelMismatches wrong;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        wrong.Expect(x, y, shown.pixel(x, y), qRgb(columns[x], rows[y], 0x55));
      }
    }
    QVERIFY2(wrong.Empty(), wrong.Report());

    QSet<QRgb> colours;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) colours.insert(picture_.pixel(x, y));
    }
    const QImage real = picture::PictureAtRatio(picture_, ratio);
    PixelMismatches foreign;
    for (int y = 0; y < real.height(); ++y) {
      for (int x = 0; x < real.width(); ++x) {
        if (!colours.contains(real.pixel(x, y))) {
          foreign.Fail(x, y, real.pixel(x, y), "a colour the picture lacks");
        }
      }
    }
    QVERIFY2(foreign.Empty(), foreign.Report());
  }

 private:
  QImage picture_;
};

QTEST_GUILESS_MAIN(TestBackgroundPicture)
#include "tst_background_picture.moc"
