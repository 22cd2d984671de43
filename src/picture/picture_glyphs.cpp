/*
 * Turns glyphs drawn as rows of text into PictureGlyph constants, all at compile time. Each bitmap
 * is an array of string literals in the unnamed namespace; MakeGlyph takes the size from the array
 * and keeps only a pointer to it. The assertions at the end compare that size with the expected
 * ink box and run IsCutToInk, so a row of the wrong length or an empty border stops the build,
 * while a wrong pixel inside does not. A new glyph needs its rows, its constant, its extern
 * declaration in the header and its assertion.
 */
#include "picture/picture_glyphs.h"

#include <cstddef>

namespace picture {

namespace {

// Number of characters of a row, usable in constant expressions.
constexpr int RowLength(const char* row) {
  // std::strlen cannot be relied on in constant expressions, hence the loop. The closing '\0' is
  // not counted, so "##.##" gives 5.
  int length = 0;
  while (row[length] != '\0') ++length;
  return length;
}

// Taking the array by reference keeps its length N in the type, so the compiler counts the height.
// The glyph stores the address of `rows` and copies nothing, so the array has to outlive it; the
// arrays below do, being at namespace scope.
template <std::size_t N>
constexpr PictureGlyph MakeGlyph(const char* const (&rows)[N]) {
  // Only the first row is measured: kTitleRRows has "##.##" on top and seven rows, giving 5 x 7.
  // That the other rows are as long is left to IsCutToInk.
  return PictureGlyph{RowLength(rows[0]), static_cast<int>(N), rows};
}

// True when every row has the glyph's width, holds only '#' and '.', and the
// outermost rows and columns each hold ink, so that the bitmap's ink box is
// the whole bitmap.
constexpr bool IsCutToInk(const PictureGlyph& glyph) {
  // Each flag turns true at the first '#' met on its edge and stays so. One is enough: the corners
  // may be paper, as in kGeneratorGRows, whose top row inks only columns 4 to 9.
  bool top = false, bottom = false, left = false, right = false;
  for (int y = 0; y < glyph.height; ++y) {
    const char* row = glyph.rows[y];
    // Has to come before the loop over x, which reads glyph.width characters and would run past
    // the end of a shorter row.
    if (RowLength(row) != glyph.width) return false;
    for (int x = 0; x < glyph.width; ++x) {
      if (row[x] != '#' && row[x] != '.') return false;
      if (row[x] != '#') continue;
      top |= y == 0;
      bottom |= y == glyph.height - 1;
      left |= x == 0;
      right |= x == glyph.width - 1;
    }
  }
  return top && bottom && left && right;
}

// The bitmaps were drafted by area-sampling the glyphs of free fonts of the
// named kinds (a Helvetica-like bold sans, a Times-like italic) into their
// ink boxes, then cleaned up by hand: stems and hairlines made even, serifs
// and terminals kept at least one pixel, sans stems set to exactly 2 px (bold)
// or 1 px (labels).

// One bitmap row a line, as drawn:
// clang-format off
constexpr const char* kGeneratorGRows[] = {
    "....######....",
    "..##########..",
    ".###......###.",
    ".##........###",
    "##..........#.",
    "##............",
    "##............",
    "##.....#######",
    "##.....#######",
    "##.........##.",
    "##.........##.",
    ".##........##.",
    ".###......###.",
    "..##########..",
    "....######....",
};

// The bar takes 2 rows and the stem 7, the height of the small letters, so on a common baseline
// the stem starts level with their tops.
constexpr const char* kTitleTRows[] = {
    "########",
    "########",
    "...##...",
    "...##...",
    "...##...",
    "...##...",
    "...##...",
    "...##...",
    "...##...",
};

constexpr const char* kTitleRRows[] = {
    "##.##",
    "#####",
    "###..",
    "##...",
    "##...",
    "##...",
    "##...",
};

constexpr const char* kTitleERows[] = {
    "..###..",
    ".##.##.",
    "##...##",
    "#######",
    "##.....",
    ".##..##",
    "..####.",
};

// Ten rows against the nine of kTitleTRows and the seven of kTitleRRows: to stand on one baseline,
// the T starts one row below the top of this letter and the r three rows below.
constexpr const char* kTitleLRows[] = {
    "##", "##", "##", "##", "##", "##", "##", "##", "##", "##",
};

constexpr const char* kTitleVRows[] = {
    "##....##",
    "##....##",
    ".##..##.",
    ".##..##.",
    "..####..",
    "..####..",
    "...##...",
};

constexpr const char* kTitleARows[] = {
    ".####.",
    "....##",
    ".#####",
    "##..##",
    "##..##",
    "##.###",
    ".##.##",
};

constexpr const char* kTitleNRows[] = {
    "##.###.",
    "###.###",
    "##...##",
    "##...##",
    "##...##",
    "##...##",
    "##...##",
};

constexpr const char* kTitleDRows[] = {
    ".....##",
    ".....##",
    ".....##",
    ".###.##",
    "###.###",
    "##...##",
    "##...##",
    "##...##",
    "###.###",
    ".###.##",
};

constexpr const char* kLabelCRows[] = {
    "..###.",
    ".#...#",
    "#.....",
    "#.....",
    "#.....",
    "#.....",
    ".#...#",
    "..###.",
};

// With an even width and height there is no single middle pixel, so the strokes cross in a 2 x 2
// block, columns 2-3 of rows 3-4, which keeps the letter symmetric.
constexpr const char* kLabelXRows[] = {
    "#....#",
    "#....#",
    ".#..#.",
    "..##..",
    "..##..",
    ".#..#.",
    "#....#",
    "#....#",
};

constexpr const char* kLabelLRows[] = {
    "#....", "#....", "#....", "#....", "#....", "#....", "#....", "#####",
};

// Column 1 holds ink only in the last row. Without that foot pixel IsCutToInk would find no ink at
// the right edge and the build would stop.
constexpr const char* kLabelNarrowLRows[] = {
    "#.", "#.", "#.", "#.", "#.", "#.", "#.", "##",
};

// The serifs alone set the width: column 20 is inked only in the first row and column 0 only in
// the last, so shortening either one there breaks the 21-column ink box.
constexpr const char* kFormulaXRows[] = {
    "....#######....######",
    "......###........##..",
    "......###.......##...",
    ".......###.....##....",
    ".......###....##.....",
    ".......####..##......",
    "........###.##.......",
    "........#####........",
    ".........###.........",
    ".........###.........",
    ".........####........",
    "........#####........",
    ".......##.####.......",
    "......##...###.......",
    ".....##....###.......",
    "....##......###......",
    "...##.......###......",
    "..###.......####.....",
    "######....########...",
};

constexpr const char* kFormulaSubscriptCRows[] = {
    "......#######",
    "....##.....##",
    "...##.......#",
    "..##.........",
    ".##..........",
    ".##..........",
    "###..........",
    "##...........",
    "##...........",
    "##...........",
    "###..........",
    ".##.......#..",
    "..##....##...",
    "...#####.....",
};

constexpr const char* kFormulaSubscriptLRows[] = {
    "...#####...",
    "....##.....",
    "....##.....",
    "....##.....",
    "...##......",
    "...##......",
    "...##......",
    "...##......",
    "..##.......",
    "..##.......",
    "..##......#",
    "..##.....#.",
    ".##.....##.",
    "#########..",
};

constexpr const char* kFormulaOneRows[] = {
    "......###",
    "....#####",
    "...#..###",
    "......##.",
    "......##.",
    "......##.",
    ".....###.",
    ".....##..",
    ".....##..",
    ".....##..",
    "....###..",
    "....##...",
    "....##...",
    "....##...",
    "...###...",
    "...##....",
    "...##....",
    "..###....",
    "#######..",
};

constexpr const char* kFormulaTwoRows[] = {
    "......#####...",
    "....#########.",
    "...##....####.",
    "...#......####",
    "..#........###",
    "...........###",
    "...........###",
    "...........##.",
    "..........##..",
    ".........##...",
    "........##....",
    ".......##.....",
    "......##......",
    ".....##.......",
    "....##........",
    "...##.......#.",
    "..##.......##.",
    ".###########..",
    "############..",
};

constexpr const char* kFormulaPiRows[] = {
    "..############",
    ".#############",
    "#...##....##..",
    "....##....##..",
    "...##.....##..",
    "...##.....##..",
    "...##.....##..",
    "..##......##..",
    "..##......##..",
    ".##.......##..",
    ".##.......##.#",
    "##........####",
    "#..........##.",
};

// Column 0 belongs to the end of the tail in rows 23 and 24, while the crossbar in row 7 begins at
// column 7. The left edge of the ink box thus lies well to the left of the upper part.
constexpr const char* kFormulaFRows[] = {
    "..............####.",
    ".............#...##",
    "............##...##",
    "...........##......",
    "...........##......",
    "..........##.......",
    "..........##.......",
    ".......########....",
    ".........###.......",
    ".........##........",
    ".........##........",
    "........###........",
    "........###........",
    "........##.........",
    "........##.........",
    ".......###.........",
    ".......###.........",
    ".......##..........",
    ".......##..........",
    "......###..........",
    "......##...........",
    "......##...........",
    "......#............",
    "##...##............",
    "##...#.............",
    ".####..............",
};

constexpr const char* kFormulaCRows[] = {
    ".........######..#",
    "......####....####",
    ".....###.......###",
    "....###.........#.",
    "...###..........#.",
    "..###.............",
    ".####.............",
    ".###..............",
    ".###..............",
    "####..............",
    "###...............",
    "###...............",
    "###...............",
    "###...............",
    ".###..............",
    ".###..........#...",
    "..###........#....",
    "...###....###.....",
    ".....######.......",
};

// Column 15 is inked only in rows 14 and 15, where the foot turns up, and column 0 only in the
// last row.
constexpr const char* kFormulaLRows[] = {
    "....#######.....",
    "......###.......",
    "......###.......",
    "......###.......",
    "......##........",
    ".....###........",
    ".....###........",
    ".....##.........",
    "....###.........",
    "....###.........",
    "....###.........",
    "....##..........",
    "...###..........",
    "...###..........",
    "...###.........#",
    "...##..........#",
    "..###.........#.",
    "..###.......###.",
    "###############.",
};

// clang-format on

}  // namespace

namespace glyphs {

// The extern declarations in the header give these constants external linkage; without them a
// constexpr variable at namespace scope would be local to this file and uses elsewhere would not
// link.
constexpr PictureGlyph kGeneratorG = MakeGlyph(kGeneratorGRows);
constexpr PictureGlyph kTitleT = MakeGlyph(kTitleTRows);
constexpr PictureGlyph kTitleR = MakeGlyph(kTitleRRows);
constexpr PictureGlyph kTitleE = MakeGlyph(kTitleERows);
constexpr PictureGlyph kTitleL = MakeGlyph(kTitleLRows);
constexpr PictureGlyph kTitleV = MakeGlyph(kTitleVRows);
constexpr PictureGlyph kTitleA = MakeGlyph(kTitleARows);
constexpr PictureGlyph kTitleN = MakeGlyph(kTitleNRows);
constexpr PictureGlyph kTitleD = MakeGlyph(kTitleDRows);
constexpr PictureGlyph kLabelC = MakeGlyph(kLabelCRows);
constexpr PictureGlyph kLabelX = MakeGlyph(kLabelXRows);
constexpr PictureGlyph kLabelL = MakeGlyph(kLabelLRows);
constexpr PictureGlyph kLabelNarrowL = MakeGlyph(kLabelNarrowLRows);
constexpr PictureGlyph kFormulaX = MakeGlyph(kFormulaXRows);
constexpr PictureGlyph kFormulaSubscriptC = MakeGlyph(kFormulaSubscriptCRows);
constexpr PictureGlyph kFormulaSubscriptL = MakeGlyph(kFormulaSubscriptLRows);
constexpr PictureGlyph kFormulaOne = MakeGlyph(kFormulaOneRows);
constexpr PictureGlyph kFormulaTwo = MakeGlyph(kFormulaTwoRows);
constexpr PictureGlyph kFormulaPi = MakeGlyph(kFormulaPiRows);
constexpr PictureGlyph kFormulaF = MakeGlyph(kFormulaFRows);
constexpr PictureGlyph kFormulaC = MakeGlyph(kFormulaCRows);
constexpr PictureGlyph kFormulaL = MakeGlyph(kFormulaLRows);

// Each bitmap's size is the ink box the picture gives its glyph.
constexpr bool HasInkBox(const PictureGlyph& glyph, int width, int height) {
  // The size is compared as well because IsCutToInk measures a glyph only against its own first
  // row: a bitmap with a whole column missing would still pass it if the new edge holds ink.
  return glyph.width == width && glyph.height == height && IsCutToInk(glyph);
}
// A bitmap redrawn at another size has to be entered here by hand, along with the size given in
// the header's comments.
static_assert(HasInkBox(kGeneratorG, 14, 15));
static_assert(HasInkBox(kTitleT, 8, 9) && HasInkBox(kTitleR, 5, 7) &&
              HasInkBox(kTitleE, 7, 7) && HasInkBox(kTitleL, 2, 10) &&
              HasInkBox(kTitleV, 8, 7) && HasInkBox(kTitleA, 6, 7) &&
              HasInkBox(kTitleN, 7, 7) && HasInkBox(kTitleD, 7, 10));
static_assert(HasInkBox(kLabelC, 6, 8) && HasInkBox(kLabelX, 6, 8) &&
              HasInkBox(kLabelL, 5, 8) && HasInkBox(kLabelNarrowL, 2, 8));
static_assert(HasInkBox(kFormulaX, 21, 19) &&
              HasInkBox(kFormulaSubscriptC, 13, 14) &&
              HasInkBox(kFormulaSubscriptL, 11, 14) &&
              HasInkBox(kFormulaOne, 9, 19) && HasInkBox(kFormulaTwo, 14, 19) &&
              HasInkBox(kFormulaPi, 14, 13) && HasInkBox(kFormulaF, 19, 26) &&
              HasInkBox(kFormulaC, 18, 19) && HasInkBox(kFormulaL, 16, 19));

}  // namespace glyphs

}  // namespace picture
