// The fixed picture behind all controls of the main window.
#ifndef TRELVAND_PICTURE_BACKGROUND_PICTURE_H_
#define TRELVAND_PICTURE_BACKGROUND_PICTURE_H_

#include <QImage>

namespace picture {

// Paints the window's 867 x 443 background picture and returns it as an
// opaque QImage::Format_RGB32 image, meant to be shown unscaled at client
// position (0, 0).  The result is the same on every call and on every
// platform: nothing is anti-aliased and no font is used, each pixel follows
// from the fixed geometry below.
//
// From the bottom up: an EFEFEF background; a white sheet x 19-847,
// y 18-424 with an AAAAAA outline and a grey glow fading outwards over
// 10 px; a light panel x 261-832, y 30-400 (outline E8E6CC, fill F7F4F0)
// casting a soft shadow 3 px right and down; on the panel a title strip
// x 289-772, y 43-70 with a light vertical gradient and the title
// "Trelvand" in 0080FF; left of the panel, in black on the sheet, a
// generator driving a capacitor over the formula XC = 1 / (2 π f C) and a
// generator driving an inductor over XL = 2 π f L.
//   PaintBackgroundPicture().pixel(0, 0)     -> 0xffefefef (background)
//   PaintBackgroundPicture().pixel(18, 221)  -> 0xff8a8a8a (glow beside the
//                                               sheet's outline)
//   PaintBackgroundPicture().pixel(833, 221) -> 0xff707070 (panel shadow)
//   PaintBackgroundPicture().pixel(440, 56)  -> 0xfff1f6f9 (title strip)
QImage PaintBackgroundPicture();

// The picture for a screen whose device pixel ratio is `ratio`, so that it
// is shown one picture pixel per device pixel rather than stretched by the
// toolkit. At an integer ratio n every pixel becomes an n x n block of
// exactly its colour. At a fractional ratio the device pixel d of a row
// (or column) shows the picture pixel floor((d + 0.5) / ratio): each
// picture pixel covers one or two device pixels more or less, no colour
// that the picture does not hold appears and none of its pixels is lost,
// so the black lines stay black and sharp, at the price of lines one device
// pixel apart in width. (Reducing the picture painted at the next integer
// ratio smoothly keeps all lines equally wide, but greys them and softens
// the glyphs as much as stretching does.) The result has
// ceil(ratio * width) x ceil(ratio * height) pixels and carries the ratio
// as its devicePixelRatio; at a ratio of 1 or below it is `picture` itself.
//   PictureAtRatio(p, 2).pixel(3, 5) == p.pixel(1, 2)
//   PictureAtRatio(p, 1.5).pixel(2, 0) == p.pixel(1, 0)
QImage PictureAtRatio(const QImage& picture, qreal ratio);

}  // namespace picture

#endif  // TRELVAND_PICTURE_BACKGROUND_PICTURE_H_
