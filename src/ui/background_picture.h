// The fixed picture behind all controls of the main window.
#ifndef TRELVAND_UI_BACKGROUND_PICTURE_H_
#define TRELVAND_UI_BACKGROUND_PICTURE_H_

#include <QImage>

namespace window {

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

}  // namespace window

#endif  // TRELVAND_UI_BACKGROUND_PICTURE_H_
