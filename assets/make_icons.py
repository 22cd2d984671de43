#!/usr/bin/python3
"""Makes the application's icon set from the 32 x 32 MAINICON design.

    make_icons.py MAINICON.xpm OUT_DIR NAME SIZE...

writes OUT_DIR/hicolor/<n>x<n>/apps/NAME.png for every SIZE n, as opaque
8-bit RGB PNG files with no time stamp (the same input gives the same bytes):

- n = 32: the design itself, pixel for pixel;
- n a multiple of 32: every pixel becomes an (n/32) x (n/32) block of its
  colour, nothing else (crisp at 64, 128, 256);
- any other n: each pixel of the result takes the colours of the design's
  pixels under it in proportion to the area they cover, averaged in linear
  light, so thin lines keep their weight instead of turning dark.

The package installs the files and the window carries the same files as its
icon, so both show the same pictures at every size.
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
        key, spec = line[:per_pixel], line[per_pixel:].split()
        if len(spec) != 2 or spec[0] != "c" or not re.fullmatch(r"#[0-9A-Fa-f]{6}", spec[1]):
            raise ValueError(f"unsupported XPM colour {line!r} (only 'c #RRGGBB')")
        value = int(spec[1][1:], 16)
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


def _to_linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def _to_srgb(v):
    v = 12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
    return max(0, min(255, round(v * 255)))


def _coverage(source, size):
    """For each result pixel along one axis, the source pixels under it with
    the length of the overlap (in units where a result pixel is 1 long)."""
    spans = []
    for i in range(size):
        left, right = i * source / size, (i + 1) * source / size
        span = []
        j = int(left)
        while j < right:
            overlap = min(right, j + 1) - max(left, j)
            if overlap > 1e-12:
                span.append((j, overlap * size / source))
            j += 1
        spans.append(span)
    return spans


def resample(width, height, rows, size):
    """The image at size x size: replicated blocks where size is a multiple
    of the width, area-weighted averages otherwise."""
    if size % width == 0 and size % height == 0:
        fx, fy = size // width, size // height
        return [[rows[y // fy][x // fx] for x in range(size)] for y in range(size)]
    linear = [[tuple(_to_linear(c) for c in px) for px in row] for row in rows]
    xs, ys = _coverage(width, size), _coverage(height, size)
    result = []
    for yspan in ys:
        out_row = []
        for xspan in xs:
            acc = [0.0, 0.0, 0.0]
            for y, wy in yspan:
                for x, wx in xspan:
                    w = wx * wy
                    for k in range(3):
                        acc[k] += linear[y][x][k] * w
            out_row.append(tuple(_to_srgb(a) for a in acc))
        result.append(out_row)
    return result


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


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    source, out_dir, name = argv[1], argv[2], argv[3]
    try:
        sizes = [int(s) for s in argv[4:]]
        with open(source, encoding="ascii") as f:
            width, height, rows = read_xpm(f.read())
    except (OSError, ValueError) as e:
        print(f"make_icons: {source}: {e}", file=sys.stderr)
        return 1
    for size in sizes:
        directory = os.path.join(out_dir, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(directory, exist_ok=True)
        data = png_bytes(resample(width, height, rows, size))
        with open(os.path.join(directory, f"{name}.png"), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
