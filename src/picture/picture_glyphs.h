// The letters, digits and symbols of the background picture, as bitmaps.
//
// The picture is painted pixel by pixel without anti-aliasing, and every
// glyph has to cover an exact ink box, which no installed font would hit.  So
// each glyph is drawn here once, in the shape of the face it stands for:
//   - a bold sans-serif screen face with 2-px stems for the generator's "G"
//     and the title "Trelvand",
//   - a small sans-serif screen face with 1-px strokes for the component
//     labels "C", "L", "XC" and "XL",
//   - a serif italic face of the Times kind for the two formulas.
#ifndef TRELVAND_PICTURE_PICTURE_GLYPHS_H_
#define TRELVAND_PICTURE_PICTURE_GLYPHS_H_

namespace picture {

// One glyph: `height` rows of `width` characters each, '#' for ink and '.'
// for paper.  Every bitmap is cut to its ink (its first and last row and its
// first and last column each hold a '#'; picture_glyphs.cpp checks this at
// compile time), so a glyph drawn with its top-left corner at (x, y) has the
// ink box x .. x + width - 1, y .. y + height - 1.  For example kLabelC,
// drawn at (147, 69), inks exactly the box x 147-152, y 69-76.
struct PictureGlyph {
  int width;
  int height;
  const char* const* rows;
};

namespace glyphs {

// Bold sans-serif, 14 x 15: the "G" on both generator boxes.
extern const PictureGlyph kGeneratorG;

// Bold sans-serif title letters, stems 2 px.  Capitals are 9 rows high,
// lower-case letters with an ascender 10 rows, the others 7 rows; all of them
// stand on the same baseline.
extern const PictureGlyph kTitleT;
extern const PictureGlyph kTitleR;
extern const PictureGlyph kTitleE;
extern const PictureGlyph kTitleL;
extern const PictureGlyph kTitleV;
extern const PictureGlyph kTitleA;
extern const PictureGlyph kTitleN;
extern const PictureGlyph kTitleD;

// Small sans-serif component labels, 1-px strokes, 8 rows high.
extern const PictureGlyph kLabelC;  // 6 wide, "C" and the C of "XC"
extern const PictureGlyph kLabelX;  // 6 wide, the X of "XC" and "XL"
extern const PictureGlyph kLabelL;  // 5 wide, the coil's "L"
// The L of "XL" is squeezed to 2 columns: an upright and a one-pixel foot.
extern const PictureGlyph kLabelNarrowL;

// Serif italic formula glyphs.  Main size: capitals and digits 19 rows, the
// π 13 rows, the f with ascender and descender 26 rows; subscripts 14 rows.
extern const PictureGlyph kFormulaX;           // 21 x 19
extern const PictureGlyph kFormulaSubscriptC;  // 13 x 14
extern const PictureGlyph kFormulaSubscriptL;  // 11 x 14
extern const PictureGlyph kFormulaOne;         // 9 x 19
extern const PictureGlyph kFormulaTwo;         // 14 x 19
extern const PictureGlyph kFormulaPi;          // 14 x 13
extern const PictureGlyph kFormulaF;           // 19 x 26
extern const PictureGlyph kFormulaC;           // 18 x 19
extern const PictureGlyph kFormulaL;           // 16 x 19

}  // namespace glyphs

}  // namespace picture

#endif  // TRELVAND_PICTURE_PICTURE_GLYPHS_H_
