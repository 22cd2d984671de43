"""RGB images of the windows and files the end-to-end test deals with, and
their comparison pixel for pixel outside a rectangle that may legitimately
differ.

Every image is a Pillow image (Debian's python3-pil) in mode "RGB". Window
grabs come from ImageMagick's `import` as PNG (xdriver.grab); PNG and PPM files are read by
Pillow, XPM files by the reader of assets/make_icons.py, which makes the
icons that the test checks (Pillow's, after the checks of that script);
differences are found by Pillow's ImageChops.
"""

import io
import os
import struct
import sys

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "assets"))
import make_icons  # noqa: E402


def pixel(image, x, y):
    """The colour at (x, y) as an int 0xRRGGBB."""
    r, g, b = image.getpixel((x, y))
    return (r << 16) | (g << 8) | b


def same(a, b):
    """True when both images have the same size and the same pixels."""
    return a.size == b.size and a.tobytes() == b.tobytes()


def _open(data, image_format):
    return Image.open(io.BytesIO(data), formats=[image_format])


def read_ppm(data):
    """A PPM file with 8-bit RGB samples, as the picture dump writes it."""
    with _open(data, "PPM") as image:
        if image.mode != "RGB":
            raise ValueError(f"not an 8-bit RGB PPM: mode {image.mode}")
        return image.convert("RGB")


def read_png(data):
    """An 8-bit RGB or RGBA PNG (alpha must be opaque)."""
    with _open(data, "PNG") as image:
        depth = data[24]  # IHDR, always the first chunk, has the bit depth here
        if image.mode not in ("RGB", "RGBA") or depth != 8:
            raise ValueError(f"unsupported PNG: mode {image.mode}, depth {depth}")
        if image.mode == "RGBA" and image.getextrema()[3] != (255, 255):
            raise ValueError("PNG with transparent pixels")
        return image.convert("RGB")


def read_xpm(text):
    """An XPM image as the icon set's maker reads it (make_icons.read_xpm:
    every colour written "c #RRGGBB", anything else refused)."""
    return make_icons.read_xpm(text.encode("ascii")).convert("RGB")


def from_argb(width, height, values):
    """An image from 0xAARRGGBB numbers, as a window's _NET_WM_ICON holds
    them; None if any pixel is not fully opaque."""
    if any(v >> 24 != 0xFF for v in values):
        return None
    # Each number as 4 little-endian bytes is B, G, R, A.
    data = struct.pack(f"<{len(values)}I", *values)
    return Image.frombytes("RGBA", (width, height), data, "raw", "BGRA").convert("RGB")


def replicated(image, factor):
    """Every pixel as a factor x factor block of its colour (nearest-
    neighbour resizing by a whole factor)."""
    return image.resize((image.width * factor, image.height * factor), Image.NEAREST)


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
    excluded = (x0, y0, x1, y1), both ends included (none where x1 < x0 or
    y1 < y0)."""
    if expected.size != actual.size:
        raise ValueError(f"sizes differ: {expected.width}x{expected.height} "
                         f"and {actual.width}x{actual.height}")
    width, height = expected.size
    # One band, 255 where any of the three channels differs, 0 elsewhere.
    red, green, blue = ImageChops.difference(expected, actual).split()
    differs = ImageChops.lighter(ImageChops.lighter(red, green), blue).point(
        lambda level: 255 if level else 0)
    compared = width * height
    ex0, ey0, ex1, ey1 = excluded
    box = (max(ex0, 0), max(ey0, 0), min(ex1 + 1, width), min(ey1 + 1, height))
    if box[0] < box[2] and box[1] < box[3]:
        differs.paste(0, box)
        compared -= (box[2] - box[0]) * (box[3] - box[1])
    count = differs.histogram()[255]
    bounds = None
    samples = []
    if count:
        x0, y0, x1, y1 = differs.getbbox()
        bounds = (x0, y0, x1 - 1, y1 - 1)
        # The first differing pixels in row order.
        flags = differs.tobytes()
        i = flags.find(255)
        while i >= 0 and len(samples) < max_samples:
            x, y = i % width, i // width
            samples.append((x, y, pixel(expected, x, y), pixel(actual, x, y)))
            i = flags.find(255, i + 1)
    return Difference(count, compared, samples, bounds)
