#!/usr/bin/python3
"""Makes the application's icon set from the 32 x 32 MAINICON design.

    make_icons.py MAINICON.xpm OUT_DIR NAME THEME_SIZES WINDOW_SIZES

THEME_SIZES and WINDOW_SIZES are comma-separated lists of sizes
(assets/icon-sizes). Writes OUT_DIR/hicolor/<n>x<n>/apps/NAME.png for every
theme size n, as opaque 8-bit RGB PNG files with no time stamp (the same
input gives the same bytes), OUT_DIR/NAME.ico, the Windows icon holding the
same images, and OUT_DIR/window_icon_pixels.inc, the pixels of every window
size as C++ arrays for the program, which carries them as its window's icon
without decoding an image file at start-up:

- n = 32: the design itself, pixel for pixel;
- n a multiple of 32: every pixel becomes an (n/32) x (n/32) block of its
  colour, nothing else (crisp at 64, 128, 256);
- any other n: the drawing of the design at that size beside it,
  mainicon_<n>.xpm. Scaling by another factor would blur the one-pixel
  frame and the 2 x 2 holes into greys (or drop them), so the smaller sizes
  and 48 are drawn by hand, each part a whole number of pixels.

Files and window pixels come from the same pictures, so the package's icon
and the window's show the same at every size.

Pillow (Debian's python3-pil, hence /usr/bin/python3) reads the XPM files,
makes the blocks (nearest-neighbour resizing by a whole factor) and writes
the PNG and ICO files. Its XPM reader takes a file line by line and reads
an undefined colour as black and a short row as padded, so each file is
checked first to be in the form that it reads exactly, and refused with the
reason otherwise. The ICO file is read back and must hold every theme size
once, each with the PNG file's pixels.
"""

import io
import os
import re
import sys

from PIL import Image


def read_xpm(data):
    """The RGB image of an XPM file's bytes. The file must start with
    "/* XPM */", have one character per pixel, every colour written
    "c #RRGGBB" and each colour and row a string on a line of its own, as
    Pillow reads it; anything else raises ValueError."""
    if not data.startswith(b"/* XPM */"):
        raise ValueError("not an XPM file (it does not start with /* XPM */)")
    lines = [line.removesuffix("\r") for line in data.decode("ascii").split("\n")]
    first = next((i for i, line in enumerate(lines) if line.startswith('"')), None)
    if first is None:
        raise ValueError("no XPM strings found")
    header = re.match(r'"(\d+) (\d+) (\d+) (\d+)\b', lines[first])
    if not header:
        raise ValueError(f"bad XPM header {lines[first]!r}")
    width, height, colours, per_pixel = (int(v) for v in header.groups())
    if per_pixel != 1:
        raise ValueError(f"XPM with {per_pixel} characters per pixel (only 1)")
    body = lines[first + 1:first + 1 + colours + height]
    if len(body) < colours + height:
        raise ValueError("XPM data ends early")
    keys = set()
    for line in body[:colours]:
        colour = re.fullmatch(r'"([^"\\])\s+c\s+#[0-9A-Fa-f]{6}\s*",', line)
        if not colour:
            raise ValueError(f"unsupported XPM colour {line!r} "
                             "(only 'c #RRGGBB', one colour a line)")
        keys.add(colour[1])
    for y, line in enumerate(body[colours:]):
        row = re.match(r'"([^"\\]*)"', line)
        if not row:
            raise ValueError(f"XPM row {y} is no string at the start of its line: {line!r}")
        if len(row[1]) != width:
            raise ValueError(f"XPM row {y} has {len(row[1])} characters, not {width}")
        undefined = sorted(set(row[1]) - keys)
        if undefined:
            raise ValueError(f"XPM row {y} uses undefined colour {undefined[0]!r}")
    with Image.open(io.BytesIO(data), formats=["XPM"]) as image:
        if image.size != (width, height):
            raise ValueError(f"XPM read as {image.size[0]} x {image.size[1]}, "
                             f"not {width} x {height}")
        rgb = image.convert("RGB")
    rgb.info.clear()  # nothing of the source goes into the files written
    return rgb


def pixel_table(images):
    """The C++ definitions of the window's icon: for each (size, image) an
    array kPixels<size> of its pixels as 0xffRRGGBB values, row by row, and
    kWindowIcon listing them as {size, pixels} (IconPixels, a type the
    including file declares)."""
    lines = ["// Made by assets/make_icons.py from MAINICON: the sizes of the window's",
             "// icon, each pixel 0xffRRGGBB, row by row.", ""]
    for size, image in images:
        rgb = image.tobytes()  # R, G, B of each pixel, row by row
        values = [f"0x{0xFF000000 | r << 16 | g << 8 | b:08x},"
                  for r, g, b in zip(rgb[0::3], rgb[1::3], rgb[2::3])]
        lines.append(f"const std::uint32_t kPixels{size}[] = {{")
        lines += ["    " + " ".join(values[i:i + 8]) for i in range(0, len(values), 8)]
        lines += ["};", ""]
    lines.append("const IconPixels kWindowIcon[] = {")
    lines += [f"    {{{size}, kPixels{size}}}," for size, _ in images]
    lines.append("};")
    return "\n".join(lines) + "\n"


# The largest size a Windows icon's directory entry can name (its width and
# height are one byte each, 0 standing for 256).
ICO_LARGEST = 256


def write_ico(path, images):
    """Writes the Windows icon of the images (size -> image), each stored as
    a PNG file (read by Windows since Vista), and reads it back. Pillow makes
    a size that it is asked for but not given by scaling another image into
    a blur, so every size is given as an image of its own, and the file must
    hold each size once, pixel for pixel. The format's entries go up to
    256 x 256; a larger size of the set (a web app's 512) is left out."""
    sizes = sorted(n for n in images if n <= ICO_LARGEST)
    largest = images[sizes[-1]]
    largest.save(path, format="ICO", sizes=[(n, n) for n in sizes],
                 append_images=[images[n] for n in sizes[:-1]])
    with Image.open(path, formats=["ICO"]) as ico:
        held = sorted(width for width, _ in ico.info["sizes"])
        if held != sizes or len(ico.ico.entry) != len(sizes):
            raise ValueError(f"holds sizes {held} in {len(ico.ico.entry)} images, "
                             f"not {sizes}")
        for n in sizes:
            frame = ico.ico.getimage((n, n))
            if frame.mode != "RGB" or frame.tobytes() != images[n].tobytes():
                raise ValueError(f"its {n} x {n} image is not the picture of that size")


def main(argv):
    if len(argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    source, out_dir, name = argv[1], argv[2], argv[3]
    try:
        theme_sizes, window_sizes = ([int(s) for s in a.split(",")] for a in argv[4:6])
        with open(source, "rb") as f:
            design = read_xpm(f.read())
    except (OSError, ValueError) as e:
        print(f"make_icons: {source}: {e}", file=sys.stderr)
        return 1
    width, height = design.size
    images = {}
    for size in sorted(set(theme_sizes) | set(window_sizes)):
        if size % width == 0 and size % height == 0:
            # Nearest-neighbour by a whole factor: each pixel a block.
            image = design.resize((size, size), Image.NEAREST)
        else:
            drawing = os.path.join(os.path.dirname(source), f"mainicon_{size}.xpm")
            try:
                with open(drawing, "rb") as f:
                    image = read_xpm(f.read())
            except (OSError, ValueError) as e:
                print(f"make_icons: no drawing for {size} x {size}: {e}", file=sys.stderr)
                return 1
            if image.size != (size, size):
                print(f"make_icons: {drawing} is {image.size[0]} x {image.size[1]}, "
                      f"not {size} x {size}", file=sys.stderr)
                return 1
        images[size] = image
    for size in theme_sizes:
        directory = os.path.join(out_dir, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(directory, exist_ok=True)
        # No ancillary chunks: the image carries no info that Pillow would
        # write as one.
        images[size].save(os.path.join(directory, f"{name}.png"), format="PNG",
                          compress_level=9)
    ico = os.path.join(out_dir, f"{name}.ico")
    try:
        write_ico(ico, {size: images[size] for size in theme_sizes})
    except (OSError, ValueError) as e:
        print(f"make_icons: {ico}: {e}", file=sys.stderr)
        return 1
    with open(os.path.join(out_dir, "window_icon_pixels.inc"), "w", encoding="ascii") as f:
        f.write(pixel_table([(size, images[size]) for size in window_sizes]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
