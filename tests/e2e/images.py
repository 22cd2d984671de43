"""RGB images read from the files the end-to-end test deals with, and their
comparison pixel for pixel outside a rectangle that may legitimately differ.

An Image is width, height and bytes of packed RGB, 3 bytes a pixel, rows top
to bottom. PNG and PPM files are read by Pillow (Debian's python3-pil), XPM
files by the reader of assets/make_icons.py, which makes the icons that the
test checks (Pillow's, after the checks of that script); window dumps (XWD,
which Pillow does not read) by read_xwd here.
"""

import io
import os
import struct
import sys

from PIL import Image as Pillow

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "assets"))
import make_icons  # noqa: E402


class Image:
    def __init__(self, width, height, rgb):
        if len(rgb) != width * height * 3:
            raise ValueError(f"{width}x{height} image with {len(rgb)} bytes")
        self.width = width
        self.height = height
        self.rgb = bytes(rgb)

    def pixel(self, x, y):
        """The colour at (x, y) as an int 0xRRGGBB."""
        i = (y * self.width + x) * 3
        r, g, b = self.rgb[i:i + 3]
        return (r << 16) | (g << 8) | b

    def row(self, y):
        return self.rgb[y * self.width * 3:(y + 1) * self.width * 3]

    def to_ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb


def _from_pillow(image):
    """The Image of a Pillow image in RGB mode."""
    return Image(image.width, image.height, image.tobytes())


def read_ppm(data):
    """A PPM file with 8-bit RGB samples, as the picture dump writes it."""
    with Pillow.open(io.BytesIO(data), formats=["PPM"]) as image:
        if image.mode != "RGB":
            raise ValueError(f"not an 8-bit RGB PPM: mode {image.mode}")
        return _from_pillow(image)


def _shift_and_bits(mask):
    shift = (mask & -mask).bit_length() - 1
    bits = (mask >> shift).bit_length()
    return shift, bits


def read_xwd(data):
    """A TrueColor ZPixmap window dump as `xwd` writes it (X11 XWD version 7).

    The dump's header holds 25 big-endian 32-bit fields; the window name and
    the colour map entries (12 bytes each) come before the pixels.
    """
    (header_size, version, pixmap_format, depth, width, height, _xoffset,
     byte_order, _bitmap_unit, _bitmap_bit_order, _bitmap_pad, bits_per_pixel,
     bytes_per_line, visual_class, red_mask, green_mask, blue_mask,
     _bits_per_rgb, _colormap_entries, ncolors, *_rest) = struct.unpack(
         ">25I", data[:100])
    if version != 7 or pixmap_format != 2:
        raise ValueError(f"XWD version {version}, format {pixmap_format}")
    if visual_class not in (4, 5):  # TrueColor, DirectColor
        raise ValueError(f"XWD visual class {visual_class} is not TrueColor")
    if bits_per_pixel not in (24, 32) or depth < 24:
        raise ValueError(f"XWD {bits_per_pixel} bits per pixel, depth {depth}")
    start = header_size + 12 * ncolors
    raster = data[start:start + bytes_per_line * height]
    if len(raster) != bytes_per_line * height:
        raise ValueError("XWD raster is shorter than its header says")

    step = bits_per_pixel // 8
    out = bytearray(width * height * 3)
    if (red_mask, green_mask, blue_mask) == (0xFF0000, 0xFF00, 0xFF):
        # The usual case: each channel is one byte of the pixel, so rows can
        # be rearranged by slices instead of pixel by pixel.
        if byte_order == 0:  # LSBFirst: B G R [X]
            offsets = (2, 1, 0)
        else:  # MSBFirst: [X] R G B
            offsets = (step - 3, step - 2, step - 1)
        for y in range(height):
            line = raster[y * bytes_per_line:y * bytes_per_line + width * step]
            target = memoryview(out)[y * width * 3:(y + 1) * width * 3]
            for channel, offset in enumerate(offsets):
                target[channel::3] = line[offset::step]
        return Image(width, height, out)

    order = "little" if byte_order == 0 else "big"
    channels = [_shift_and_bits(m) for m in (red_mask, green_mask, blue_mask)]
    for y in range(height):
        for x in range(width):
            i = y * bytes_per_line + x * step
            value = int.from_bytes(raster[i:i + step], order)
            for c, (shift, bits) in enumerate(channels):
                level = (value >> shift) & ((1 << bits) - 1)
                out[(y * width + x) * 3 + c] = level * 255 // ((1 << bits) - 1)
    return Image(width, height, out)


class Difference:
    """Pixels that differ between two images of the same size, outside an
    excluded rectangle."""

    def __init__(self, count, compared, samples, bounds):
        self.count = count
        self.compared = compared
        self.samples = samples  # [(x, y, expected, actual)], the first few
        self.bounds = bounds    # (x0, y0, x1, y1) of all differing pixels

    def describe(self):
        text = f"{self.count} of {self.compared} compared pixels differ"
        if self.count:
            x0, y0, x1, y1 = self.bounds
            text += f", all within x {x0}-{x1}, y {y0}-{y1}; first ones:"
            for x, y, expected, actual in self.samples:
                text += f"\n  ({x}, {y}): expected {expected:06X}, shown {actual:06X}"
        return text


def compare(expected, actual, excluded, max_samples=12):
    """Compares expected and actual everywhere except the rectangle
    excluded = (x0, y0, x1, y1), both ends included."""
    if (expected.width, expected.height) != (actual.width, actual.height):
        raise ValueError(f"sizes differ: {expected.width}x{expected.height} "
                         f"and {actual.width}x{actual.height}")
    width, height = expected.width, expected.height
    ex0, ey0, ex1, ey1 = excluded
    count = 0
    compared = 0
    samples = []
    bounds = None
    for y in range(height):
        if ey0 <= y <= ey1:
            spans = [(0, ex0), (ex1 + 1, width)]
        else:
            spans = [(0, width)]
        a_row, b_row = expected.row(y), actual.row(y)
        for start, end in spans:
            compared += end - start
            if a_row[start * 3:end * 3] == b_row[start * 3:end * 3]:
                continue
            for x in range(start, end):
                if a_row[x * 3:x * 3 + 3] == b_row[x * 3:x * 3 + 3]:
                    continue
                count += 1
                if len(samples) < max_samples:
                    samples.append((x, y, expected.pixel(x, y), actual.pixel(x, y)))
                if bounds is None:
                    bounds = (x, y, x, y)
                else:
                    bounds = (min(bounds[0], x), min(bounds[1], y),
                              max(bounds[2], x), max(bounds[3], y))
    return Difference(count, compared, samples, bounds)


def read_xpm(text):
    """An XPM image as the icon set's maker reads it (make_icons.read_xpm:
    every colour written "c #RRGGBB", anything else refused)."""
    return _from_pillow(make_icons.read_xpm(text.encode("ascii")))


def read_png(data):
    """An 8-bit RGB or RGBA PNG (alpha must be opaque)."""
    with Pillow.open(io.BytesIO(data), formats=["PNG"]) as image:
        depth = data[24]  # IHDR, always the first chunk, has the bit depth here
        if image.mode not in ("RGB", "RGBA") or depth != 8:
            raise ValueError(f"unsupported PNG: mode {image.mode}, depth {depth}")
        if image.mode == "RGBA":
            if image.getextrema()[3] != (255, 255):
                raise ValueError("PNG with transparent pixels")
            image = image.convert("RGB")
        return _from_pillow(image)


def from_argb(width, height, values):
    """An image from 0xAARRGGBB numbers, as a window's _NET_WM_ICON holds
    them; None if any pixel is not fully opaque."""
    rgb = bytearray()
    for v in values:
        if v >> 24 != 0xFF:
            return None
        rgb += bytes(((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF))
    return Image(width, height, rgb)


def replicated(image, factor):
    """Every pixel as a factor x factor block of its colour (nearest-
    neighbour resizing by a whole factor)."""
    size = (image.width * factor, image.height * factor)
    source = Pillow.frombytes("RGB", (image.width, image.height), image.rgb)
    return _from_pillow(source.resize(size, Pillow.NEAREST))
