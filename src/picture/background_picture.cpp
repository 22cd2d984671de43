#include "picture/background_picture.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "picture/picture_glyphs.h"

namespace picture {

namespace {

using glyphs::kFormulaC;
using glyphs::kFormulaF;
using glyphs::kFormulaL;
using glyphs::kFormulaOne;
using glyphs::kFormulaPi;
using glyphs::kFormulaSubscriptC;
using glyphs::kFormulaSubscriptL;
using glyphs::kFormulaTwo;
using glyphs::kFormulaX;
using glyphs::kGeneratorG;
using glyphs::kLabelC;
using glyphs::kLabelL;
using glyphs::kLabelNarrowL;
using glyphs::kLabelX;

constexpr int kWidth = 867;
constexpr int kHeight = 443;

constexpr QRgb Rgb(std::uint32_t rrggbb) { return 0xff000000u | rrggbb; }
constexpr QRgb Grey(int level) {
  return Rgb(static_cast<std::uint32_t>(level) * 0x010101u);
}

constexpr QRgb kBackground = Rgb(0xefefef);
constexpr int kBackgroundLevel = 0xef;
constexpr QRgb kSheetOutline = Rgb(0xaaaaaa);
constexpr QRgb kPaper = Rgb(0xffffff);
constexpr int kPaperLevel = 0xff;
constexpr QRgb kPanelOutline = Rgb(0xe8e6cc);
constexpr QRgb kPanelFill = Rgb(0xf7f4f0);
constexpr QRgb kStripOutline = Rgb(0xaaaaaa);
constexpr QRgb kTitleInk = Rgb(0x0080ff);
constexpr QRgb kInk = Rgb(0x000000);

// A rectangle of pixels, both ends of each range included.
struct Rect {
  int left, top, right, bottom;
};

// The rectangle inside a 1-px outline on `r`.
constexpr Rect Interior(const Rect& r) {
  return {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

constexpr Rect kSheet = {19, 18, 847, 424};
constexpr Rect kPanel = {261, 30, 832, 400};
// The panel's outline rectangle moved 3 px right and 3 px down.
constexpr Rect kShadow = {kPanel.left + 3, kPanel.top + 3, kPanel.right + 3,
                          kPanel.bottom + 3};
constexpr Rect kTitleStrip = {289, 43, 772, 70};

// Darkness of the sheet glow on one axis, by the distance in pixels outside
// the sheet's outline on that axis (0 within its columns or rows); the last
// entry holds for 11 px and more.  A pixel's darkness is the product of its
// two axes' values divided by kGlowFull, and its grey is EF minus that.
constexpr int kGlowDarkness[] = {103, 101, 98, 90, 77, 61, 42, 25, 12, 5, 1, 0};
constexpr int kGlowClasses = static_cast<int>(std::size(kGlowDarkness));
constexpr int kGlowFull = kGlowDarkness[0];
constexpr int kGlowReach = kGlowClasses - 2;  // the farthest glowing distance
static_assert(kGlowDarkness[kGlowClasses - 1] == 0,
              "the glow ends within the table");

// Darkness of the panel shadow on one axis, by the pixel's place relative to
// the shadow rectangle: the 5th pixel inside from the nearer edge or deeper,
// the 4th, 3rd, 2nd and 1st inside (the edge pixel itself), then the 1st to
// 4th pixel beyond the edge, and the 5th beyond or further.  A pixel's
// darkness is the product of its two axes' values divided by kShadowFull,
// and where that is above 0 its grey is FF minus it.
constexpr int kShadowDarkness[] = {157, 153, 143, 123, 94, 61, 32, 12, 3, 0};
constexpr int kShadowClasses = static_cast<int>(std::size(kShadowDarkness));
constexpr int kShadowFull = kShadowDarkness[0];
constexpr int kShadowEdgeClass = 4;  // the 1st pixel inside
constexpr int kShadowReach = kShadowClasses - 2 - kShadowEdgeClass;
static_assert(kShadowDarkness[kShadowClasses - 1] == 0,
              "the shadow ends within the table");

// a / b to the nearest whole number, halves upward, for a >= 0 and b > 0.
constexpr int RoundedQuotient(int a, int b) { return (2 * a + b) / (2 * b); }

static_assert(kBackgroundLevel - RoundedQuotient(kGlowDarkness[1] * kGlowFull,
                                                 kGlowFull) ==
                  0x8a,
              "the glow next to the sheet's outline is 8A");
static_assert(kPaperLevel - RoundedQuotient(kShadowDarkness[2] * kShadowFull,
                                            kShadowFull) ==
                  0x70,
              "the shadow next to the panel is 70");

// Rows 45-56 of the title strip's gradient; rows 57-68 mirror them.
constexpr QRgb kTitleGradientTopHalf[] = {
    Rgb(0xf8fcfd), Rgb(0xf6fafb), Rgb(0xf5f9fa), Rgb(0xf5f9fa),
    Rgb(0xf5f9fa), Rgb(0xf5f9fa), Rgb(0xf4f8f9), Rgb(0xf4f8f9),
    Rgb(0xf4f8fb), Rgb(0xf3f7fa), Rgb(0xf1f6f9), Rgb(0xf1f6f9),
};
// The gradient fills the strip inside its outline and the 1-px ring.
constexpr Rect kTitleGradient = {kTitleStrip.left + 2, kTitleStrip.top + 2,
                                 kTitleStrip.right - 2, kTitleStrip.bottom - 2};
static_assert(2 * std::size(kTitleGradientTopHalf) ==
                  kTitleGradient.bottom - kTitleGradient.top + 1,
              "the gradient's halves cover the strip's rows");

// The title's letters in order, each with the columns of paper before it:
// 2 px, or 1 px where the face sets the pair closer (the r tucks under the
// T's bar, the a under the v's right arm).  All stand on row kTitleBaseline.
struct TitleLetter {
  const PictureGlyph* glyph;
  int gap_before;
};
constexpr TitleLetter kTitle[] = {
    {&glyphs::kTitleT, 0}, {&glyphs::kTitleR, 1}, {&glyphs::kTitleE, 2},
    {&glyphs::kTitleL, 2}, {&glyphs::kTitleV, 2}, {&glyphs::kTitleA, 1},
    {&glyphs::kTitleN, 2}, {&glyphs::kTitleD, 2},
};
constexpr int kTitleBaseline = 62;

// One black run of a sketch or formula: a filled rectangle, or only its
// 1-px outline.
struct Stroke {
  Rect rect;
  bool outline_only;
};
constexpr Stroke Fill(int left, int top, int right, int bottom) {
  return {{left, top, right, bottom}, false};
}
constexpr Stroke Outline(int left, int top, int right, int bottom) {
  return {{left, top, right, bottom}, true};
}

struct GlyphAt {
  const PictureGlyph* glyph;
  int left, top;
};

// What both circuit sketches share, in the capacitor sketch's place; the
// inductor sketch draws it again 1 px right and 211 px down.
// clang-format off
constexpr Stroke kCircuitStrokes[] = {
    Outline(32, 66, 91, 120),  // generator box
    // Sine wave, one period crest first, column by column.
    Fill(50, 104, 50, 106), Fill(51, 103, 53, 103), Fill(54, 102, 55, 102),
    Fill(56, 103, 58, 103), Fill(59, 104, 59, 106), Fill(60, 107, 60, 107),
    Fill(61, 107, 61, 108), Fill(62, 109, 62, 111), Fill(63, 112, 65, 112),
    Fill(66, 113, 67, 113), Fill(68, 112, 70, 112), Fill(71, 109, 71, 111),
    Fill(72, 108, 72, 108),
    // Loop: top and bottom side, and the left side down to the generator
    // box's top edge and up from its bottom edge.  The right side belongs to
    // the component.
    Fill(61, 49, 144, 49), Fill(61, 137, 144, 137), Fill(61, 49, 61, 66),
    Fill(61, 120, 61, 137),
    // Dashed leads to the resistor, on the loop's top and bottom row.
    Fill(168, 49, 178, 49), Fill(185, 49, 196, 49), Fill(203, 49, 215, 49),
    Fill(168, 137, 178, 137), Fill(185, 137, 196, 137),
    Fill(203, 137, 215, 137),
    // Resistor: lead from the last dashes into the box, box centred on it.
    Fill(215, 49, 215, 72), Fill(215, 114, 215, 137),
    Outline(206, 72, 224, 114),
};
// clang-format on
constexpr GlyphAt kCircuitGlyphs[] = {
    {&kGeneratorG, 53, 76},
    {&kLabelX, 227, 81},  // the X of the resistor's label
};
constexpr int kInductorShiftX = 1;
constexpr int kInductorShiftY = 211;

// The capacitor: the loop's right side ends in the middle column of two
// plates with 5 rows of paper between them.
constexpr Stroke kCapacitorStrokes[] = {
    Fill(144, 49, 144, 84),
    Fill(144, 102, 144, 137),
    Fill(132, 84, 156, 90),
    Fill(132, 96, 156, 102),
};
constexpr GlyphAt kCapacitorGlyphs[] = {
    {&kLabelC, 147, 69}, {&kLabelC, 234, 81},  // "XC"
};

// The coil: the loop's right side, broken by four humps of 11 rows each.
constexpr int kCoilSide = 145;
constexpr int kCoilTop = 283;
constexpr int kCoilHumps = 4;
constexpr int kHumpRows = 11;
// One hump from its top row down, as column ranges on kCoilSide + offset.
struct HumpRow {
  int first, last;
};
constexpr HumpRow kHump[] = {
    {1, 3}, {4, 4}, {4, 4}, {5, 5},  {5, 5}, {5, 5},
    {4, 4}, {4, 4}, {1, 3}, {-1, 0}, {0, 0},
};
static_assert(std::size(kHump) == kHumpRows, "a hump is 11 rows high");
// The coil spans the resistor box's rows, 283-325; the last hump's closing
// pixel falls on row 326, where the straight side resumes.
constexpr int kCoilBottom = 325;
static_assert(kCoilTop + kCoilHumps * kHumpRows == kCoilBottom + 2,
              "four humps reach one row past the coil");
constexpr Stroke kInductorStrokes[] = {
    Fill(kCoilSide, 260, kCoilSide, kCoilTop - 1),
    Fill(kCoilSide, kCoilBottom + 1, kCoilSide, 348),
};
constexpr GlyphAt kInductorGlyphs[] = {
    {&kLabelL, 154, 287}, {&kLabelNarrowL, 235, 292},  // "XL"
};

// XC = 1 / (2 π f C), a built-up fraction with the X, its subscript and the
// equals sign at the height of the fraction bar.
constexpr Stroke kCapacitiveFormulaStrokes[] = {
    Fill(98, 177, 113, 177), Fill(98, 182, 113, 182),  // =
    Fill(127, 181, 230, 181),                          // fraction bar
};
constexpr GlyphAt kCapacitiveFormulaGlyphs[] = {
    {&kFormulaX, 47, 171},    {&kFormulaSubscriptC, 67, 186},
    {&kFormulaOne, 169, 154}, {&kFormulaTwo, 135, 187},
    {&kFormulaPi, 158, 193},  {&kFormulaF, 174, 186},
    {&kFormulaC, 202, 187},
};

// XL = 2 π f L, on one line.
constexpr Stroke kInductiveFormulaStrokes[] = {
    Fill(99, 375, 114, 375), Fill(99, 380, 114, 380),  // =
};
constexpr GlyphAt kInductiveFormulaGlyphs[] = {
    {&kFormulaX, 46, 370},    {&kFormulaSubscriptL, 65, 383},
    {&kFormulaTwo, 123, 369}, {&kFormulaPi, 146, 375},
    {&kFormulaF, 162, 368},   {&kFormulaL, 181, 369},
};

// Direct pixel access to the picture; every drawing call stays inside it.
class Canvas {
 public:
  explicit Canvas(QImage& image)
      : bits_(reinterpret_cast<QRgb*>(image.bits())),
        stride_(image.bytesPerLine() / static_cast<int>(sizeof(QRgb))) {}

  QRgb* Row(int y) const {
    Q_ASSERT(y >= 0 && y < kHeight);
    return bits_ + static_cast<std::ptrdiff_t>(y) * stride_;
  }

  // Fills the first row pixel by pixel and copies it to the others, which
  // is several times faster than filling every row.
  void FillRect(const Rect& r, QRgb colour) const {
    Q_ASSERT(r.left >= 0 && r.right < kWidth && r.left <= r.right);
    Q_ASSERT(r.top >= 0 && r.bottom < kHeight && r.top <= r.bottom);
    const QRgb* first = Row(r.top) + r.left;
    std::fill(Row(r.top) + r.left, Row(r.top) + r.right + 1, colour);
    const std::size_t bytes =
        static_cast<std::size_t>(r.right - r.left + 1) * sizeof(QRgb);
    for (int y = r.top + 1; y <= r.bottom; ++y) {
      std::memcpy(Row(y) + r.left, first, bytes);
    }
  }

  // Fills `outer` except the rectangle `hole`, which lies inside it.
  void FillAround(const Rect& outer, const Rect& hole, QRgb colour) const {
    Q_ASSERT(outer.left <= hole.left && hole.right <= outer.right &&
             outer.top <= hole.top && hole.bottom <= outer.bottom);
    if (outer.top < hole.top) {
      FillRect({outer.left, outer.top, outer.right, hole.top - 1}, colour);
    }
    if (hole.bottom < outer.bottom) {
      FillRect({outer.left, hole.bottom + 1, outer.right, outer.bottom},
               colour);
    }
    if (outer.left < hole.left) {
      FillRect({outer.left, hole.top, hole.left - 1, hole.bottom}, colour);
    }
    if (hole.right < outer.right) {
      FillRect({hole.right + 1, hole.top, outer.right, hole.bottom}, colour);
    }
  }

  void OutlineRect(const Rect& r, QRgb colour) const {
    FillRect({r.left, r.top, r.right, r.top}, colour);
    FillRect({r.left, r.bottom, r.right, r.bottom}, colour);
    FillRect({r.left, r.top, r.left, r.bottom}, colour);
    FillRect({r.right, r.top, r.right, r.bottom}, colour);
  }

  void Draw(const Stroke& stroke, int shift_x, int shift_y) const {
    const Rect r = {stroke.rect.left + shift_x, stroke.rect.top + shift_y,
                    stroke.rect.right + shift_x, stroke.rect.bottom + shift_y};
    if (stroke.outline_only) {
      OutlineRect(r, kInk);
    } else {
      FillRect(r, kInk);
    }
  }

  // Sets the glyph's ink pixels and leaves its paper pixels as they are.
  void DrawGlyph(const PictureGlyph& glyph, int left, int top,
                 QRgb colour) const {
    Q_ASSERT(left >= 0 && left + glyph.width <= kWidth);
    for (int y = 0; y < glyph.height; ++y) {
      QRgb* row = Row(top + y) + left;
      const char* bits = glyph.rows[y];
      for (int x = 0; x < glyph.width; ++x) {
        if (bits[x] == '#') row[x] = colour;
      }
    }
  }

 private:
  QRgb* bits_;
  int stride_;
};

// The glow table's entry for a pixel at `pos` on one axis, against the
// sheet's range `first` .. `last` on that axis.
int GlowClass(int pos, int first, int last) {
  const int distance = pos < first ? first - pos : pos > last ? pos - last : 0;
  return std::min(distance, kGlowClasses - 1);
}

// The shadow table's entry for a pixel at `pos` on one axis, against the
// shadow rectangle's range `first` .. `last` on that axis.
int ShadowClass(int pos, int first, int last) {
  if (pos < first || pos > last) {
    const int beyond = pos < first ? first - pos : pos - last;  // 1 = 1st out
    return std::min(kShadowEdgeClass + beyond, kShadowClasses - 1);
  }
  const int place = std::min(pos - first, last - pos) + 1;  // 1 = edge pixel
  return std::max(kShadowEdgeClass + 1 - place, 0);
}

// A soft edge around `rect`: every pixel within `reach` of it on both axes,
// except those of `covered` (which a later step paints over), becomes the
// grey level `level` minus the darkness of its two classes: the product of
// `darkness[class_of(x)]` and `darkness[class_of(y)]` divided by the full
// darkness `darkness[0]`, rounded. `covered` lies inside the reach. The
// darkness is looked up per row for each of the few column classes, not
// divided out per pixel.
template <std::size_t N, typename ClassOf>
void PaintSoftEdge(const Canvas& canvas, const Rect& rect, int reach,
                   const Rect& covered, const int (&darkness)[N], int level,
                   ClassOf class_of) {
  const Rect area = {rect.left - reach, rect.top - reach, rect.right + reach,
                     rect.bottom + reach};
  Q_ASSERT(area.left >= 0 && area.right < kWidth && area.top >= 0 &&
           area.bottom < kHeight);
  Q_ASSERT(area.left < covered.left && covered.right < area.right);
  std::array<std::uint8_t, kWidth> column_class{};
  for (int x = area.left; x <= area.right; ++x) {
    column_class[x] =
        static_cast<std::uint8_t>(class_of(x, rect.left, rect.right));
  }
  for (int y = area.top; y <= area.bottom; ++y) {
    const int down = darkness[class_of(y, rect.top, rect.bottom)];
    std::array<QRgb, N> grey{};
    for (std::size_t c = 0; c < N; ++c) {
      grey[c] = Grey(level - RoundedQuotient(darkness[c] * down, darkness[0]));
    }
    QRgb* row = canvas.Row(y);
    const bool beside = y >= covered.top && y <= covered.bottom;
    for (int x = area.left; x <= area.right; ++x) {
      if (beside && x == covered.left) x = covered.right + 1;
      row[x] = grey[column_class[x]];
    }
  }
}

void PaintBackground(const Canvas& canvas) {
  // The sheet covers everything inside its outline.
  canvas.FillAround({0, 0, kWidth - 1, kHeight - 1}, kSheet, kBackground);
}

void PaintSheetGlow(const Canvas& canvas) {
  static_assert(
      kSheet.left - kGlowReach >= 0 && kSheet.right + kGlowReach < kWidth &&
          kSheet.top - kGlowReach >= 0 && kSheet.bottom + kGlowReach < kHeight,
      "the glow fits the canvas");
  // Only pixels outside the sheet's outline glow: the sheet covers the rest.
  PaintSoftEdge(canvas, kSheet, kGlowReach, kSheet, kGlowDarkness,
                kBackgroundLevel, GlowClass);
}

void PaintSheet(const Canvas& canvas) {
  canvas.OutlineRect(kSheet, kSheetOutline);
  // The panel covers everything inside its outline.
  canvas.FillAround(Interior(kSheet), kPanel, kPaper);
}

void PaintPanelShadow(const Canvas& canvas) {
  static_assert(kShadow.left - kShadowReach > kSheet.left &&
                    kShadow.right + kShadowReach < kSheet.right &&
                    kShadow.top - kShadowReach > kSheet.top &&
                    kShadow.bottom + kShadowReach < kSheet.bottom,
                "the shadow falls on the sheet's white");
  // Where the darkness rounds to 0 the pixel keeps the sheet's white, which
  // is the same as FF minus 0; the panel covers the shadow under it.
  PaintSoftEdge(canvas, kShadow, kShadowReach, kPanel, kShadowDarkness,
                kPaperLevel, ShadowClass);
}

void PaintPanel(const Canvas& canvas) {
  canvas.OutlineRect(kPanel, kPanelOutline);
  canvas.FillRect(Interior(kPanel), kPanelFill);
}

void PaintTitleStrip(const Canvas& canvas) {
  canvas.OutlineRect(kTitleStrip, kStripOutline);
  // The ring inside the outline keeps the panel's fill.
  const int rows = kTitleGradient.bottom - kTitleGradient.top + 1;
  for (int k = 0; k < rows; ++k) {
    const int half = std::min(k, rows - 1 - k);
    Q_ASSERT(half >= 0 &&
             half < static_cast<int>(std::size(kTitleGradientTopHalf)));
    const int y = kTitleGradient.top + k;
    canvas.FillRect({kTitleGradient.left, y, kTitleGradient.right, y},
                    kTitleGradientTopHalf[half]);
  }

  int width = 0;
  for (const TitleLetter& letter : kTitle) {
    width += letter.gap_before + letter.glyph->width;
  }
  // The strip's middle lies between two columns (530 and 531), so only a
  // title of even width is centred exactly; this one is 62 px wide.
  Q_ASSERT(width % 2 == 0);
  int x = (kTitleStrip.left + kTitleStrip.right + 1 - width) / 2;
  for (const TitleLetter& letter : kTitle) {
    x += letter.gap_before;
    canvas.DrawGlyph(*letter.glyph, x,
                     kTitleBaseline - letter.glyph->height + 1, kTitleInk);
    x += letter.glyph->width;
  }
}

template <std::size_t S, std::size_t G>
void DrawInk(const Canvas& canvas, const Stroke (&strokes)[S],
             const GlyphAt (&glyphs)[G], int shift_x, int shift_y) {
  for (const Stroke& stroke : strokes) canvas.Draw(stroke, shift_x, shift_y);
  for (const GlyphAt& g : glyphs) {
    canvas.DrawGlyph(*g.glyph, g.left + shift_x, g.top + shift_y, kInk);
  }
}

// The inductor sketch is the capacitor sketch's circuit moved, with a coil in
// place of the capacitor.
void PaintCapacitorSketch(const Canvas& canvas) {
  DrawInk(canvas, kCircuitStrokes, kCircuitGlyphs, 0, 0);
  DrawInk(canvas, kCapacitorStrokes, kCapacitorGlyphs, 0, 0);
}

void PaintCapacitiveFormula(const Canvas& canvas) {
  DrawInk(canvas, kCapacitiveFormulaStrokes, kCapacitiveFormulaGlyphs, 0, 0);
}

void PaintInductorSketch(const Canvas& canvas) {
  DrawInk(canvas, kCircuitStrokes, kCircuitGlyphs, kInductorShiftX,
          kInductorShiftY);
  DrawInk(canvas, kInductorStrokes, kInductorGlyphs, 0, 0);
  for (int hump = 0; hump < kCoilHumps; ++hump) {
    for (int k = 0; k < kHumpRows; ++k) {
      const int y = kCoilTop + hump * kHumpRows + k;
      canvas.FillRect(
          {kCoilSide + kHump[k].first, y, kCoilSide + kHump[k].last, y}, kInk);
    }
  }
}

void PaintInductiveFormula(const Canvas& canvas) {
  DrawInk(canvas, kInductiveFormulaStrokes, kInductiveFormulaGlyphs, 0, 0);
}

}  // namespace

QImage PaintBackgroundPicture() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  const Canvas canvas(image);

  // The ten elements from the bottom up, each painted over the ones before.
  // A step leaves out what a later one covers completely (the background
  // under the sheet, the sheet under the panel), so that most pixels are
  // written once.
  PaintBackground(canvas);
  PaintSheetGlow(canvas);
  PaintSheet(canvas);
  PaintPanelShadow(canvas);
  PaintPanel(canvas);
  PaintTitleStrip(canvas);
  PaintCapacitorSketch(canvas);
  PaintCapacitiveFormula(canvas);
  PaintInductorSketch(canvas);
  PaintInductiveFormula(canvas);
  return image;
}

QImage PictureAtRatio(const QImage& picture, qreal ratio) {
  if (!(ratio > 1)) return picture;
  // The picture pixel under the centre of each device pixel along one axis.
  const auto source_of = [ratio](int size, int picture_size) {
    std::vector<int> source(static_cast<std::size_t>(size));
    for (int d = 0; d < size; ++d) {
      source[static_cast<std::size_t>(d)] = std::min(
          picture_size - 1, static_cast<int>(std::floor((d + 0.5) / ratio)));
    }
    return source;
  };
  const int width = static_cast<int>(std::ceil(picture.width() * ratio));
  const int height = static_cast<int>(std::ceil(picture.height() * ratio));
  const std::vector<int> columns = source_of(width, picture.width());
  const std::vector<int> rows = source_of(height, picture.height());

  const QImage source = picture.convertToFormat(QImage::Format_RGB32);
  QImage scaled(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(
        source.constScanLine(rows[static_cast<std::size_t>(y)]));
    auto* out = reinterpret_cast<QRgb*>(scaled.scanLine(y));
    for (int x = 0; x < width; ++x) {
      out[x] = in[columns[static_cast<std::size_t>(x)]];
    }
  }
  scaled.setDevicePixelRatio(ratio);
  return scaled;
}

}  // namespace picture
