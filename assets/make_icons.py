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
"""

import os
import re
import struct
import sys
import zlib


def read_xpm(text):
    """(width, height, rows of (r, g, b)) of an XPM image whose colours are
    all given as "c #RRGGBB"."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', re.sub(r"/\*.*?\*/", "", text, flags=re.S))
    if not strings:
        raise ValueError("no XPM strings found")
    try:
        width, height, colours, per_pixel = (int(v) for v in strings[0].split()[:4])
    except ValueError:
        raise ValueError(f"bad XPM header {strings[0]!r}") from None
    if len(strings) < 1 + colours + height:
        raise ValueError("XPM data ends early")
    palette = {}
    for line in strings[1:1 + colours]:
        key, colour = line[:per_pixel], line[per_pixel:].split()
        if len(colour) != 2 or colour[0] != "c" or not re.fullmatch(r"#[0-9A-Fa-f]{6}", colour[1]):
            raise ValueError(f"unsupported XPM colour {line!r} (only 'c #RRGGBB')")
        value = int(colour[1][1:], 16)
        palette[key] = (value >> 16, (value >> 8) & 0xFF, value & 0xFF)
    rows = []
    for y, line in enumerate(strings[1 + colours:1 + colours + height]):
        if len(line) != width * per_pixel:
            raise ValueError(f"XPM row {y} has {len(line)} characters, not {width * per_pixel}")
        try:
            rows.append([palette[line[i:i + per_pixel]]
                         for i in range(0, len(line), per_pixel)])
        except KeyError as e:
            raise ValueError(f"XPM row {y} uses undefined colour {e.args[0]!r}") from None
    return width, height, rows


def replicate(width, height, rows, size):
    """The image at size x size, each pixel a block of its colour."""
    fx, fy = size // width, size // height
    return [[rows[y // fy][x // fx] for x in range(size)] for y in range(size)]


def png_bytes(rows):
    """An 8-bit RGB PNG file of the rows, without ancillary chunks."""
    height, width = len(rows), len(rows[0])

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def pixel_table(images):
    """The C++ definitions of the window's icon: for each (size, rows) an
    array kPixels<size> of its pixels as 0xffRRGGBB values, row by row, and
    kWindowIcon listing them as {size, pixels} (IconPixels, a type the
    including file declares)."""
    lines = ["// Made by assets/make_icons.py from MAINICON: the sizes of the window's",
             "// icon, each pixel 0xffRRGGBB, row by row.", ""]
    for size, rows in images:
        values = [f"0x{0xFF000000 | r << 16 | g << 8 | b:08x}," for row in rows for r, g, b in row]
        lines.append(f"const std::uint32_t kPixels{size}[] = {{")
        lines += ["    " + " ".join(values[i:i + 8]) for i in range(0, len(values), 8)]
        lines += ["};", ""]
    lines.append("const IconPixels kWindowIcon[] = {")
    lines += [f"    {{{size}, kPixels{size}}}," for size, _ in images]
    lines.append("};")
    return "\n".join(lines) + "\n"


def ico_bytes(images):
    """A Windows icon file of (size, PNG file) pairs, each image stored as
    its PNG file (read by Windows since Vista)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, png in images:
        # A width or height of 256 is written as 0.
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                               len(png), offset + len(data))
        data += png
    return header + entries + data


def main(argv):
    if len(argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    source, out_dir, name = argv[1], argv[2], argv[3]
    try:
        theme_sizes, window_sizes = ([int(s) for s in a.split(",")] for a in argv[4:6])
        with open(source, encoding="ascii") as f:
            width, height, rows = read_xpm(f.read())
    except (OSError, ValueError) as e:
        print(f"make_icons: {source}: {e}", file=sys.stderr)
        return 1
    images = {}
    for size in sorted(set(theme_sizes) | set(window_sizes)):
        if size % width == 0 and size % height == 0:
            pixels = replicate(width, height, rows, size)
        else:
            drawing = os.path.join(os.path.dirname(source), f"mainicon_{size}.xpm")
            try:
                with open(drawing, encoding="ascii") as f:
                    w, h, pixels = read_xpm(f.read())
            except (OSError, ValueError) as e:
                print(f"make_icons: no drawing for {size} x {size}: {e}", file=sys.stderr)
                return 1
            if (w, h) != (size, size):
                print(f"make_icons: {drawing} is {w} x {h}, not {size} x {size}",
                      file=sys.stderr)
                return 1
        images[size] = pixels
    ico = []
    for size in theme_sizes:
        directory = os.path.join(out_dir, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(directory, exist_ok=True)
        png = png_bytes(images[size])
        with open(os.path.join(directory, f"{name}.png"), "wb") as f:
            f.write(png)
        ico.append((size, png))
    with open(os.path.join(out_dir, f"{name}.ico"), "wb") as f:
        f.write(ico_bytes(ico))
    with open(os.path.join(out_dir, "window_icon_pixels.inc"), "w", encoding="ascii") as f:
        f.write(pixel_table([(size, images[size]) for size in window_sizes]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
