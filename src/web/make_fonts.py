#!/usr/bin/python3
"""Packs the page's fonts: each font file subset to the characters of the
Windows-1252 code page (every text the window shows or the number reader
takes is one of them) and written as WOFF2, without hinting, which browsers
do not need at these sizes:

    make_fonts.py OUT_DIR FONT.ttf...

Writes OUT_DIR/NAME.woff2 for each FONT NAME.ttf. The names, the copyright
and the licence of each font stay in it. fontTools (python3-fonttools, with
python3-brotli for WOFF2) does the work; it writes no time stamp of its
own, so the same font gives the same bytes.
"""

import os
import sys

from fontTools import subset


def code_page_characters():
    """The printable characters of Windows-1252: its bytes 0x20 to 0xFF that
    stand for a character, control characters left out."""
    characters = set()
    for byte in range(0x20, 0x100):
        try:
            character = bytes([byte]).decode("cp1252")
        except UnicodeDecodeError:
            continue  # 0x81, 0x8D, 0x8F, 0x90 and 0x9D stand for none
        if character.isprintable() or character == "\u00a0":
            characters.add(ord(character))
    return sorted(characters)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out_dir = argv[1]
    os.makedirs(out_dir, exist_ok=True)
    options = subset.Options()
    options.flavor = "woff2"
    options.hinting = False
    options.desubroutinize = True
    options.name_IDs = ["*"]
    options.notdef_outline = True
    # FontForge's time stamps, which no renderer reads.
    options.drop_tables += ["FFTM"]
    unicodes = code_page_characters()
    for path in argv[2:]:
        name = os.path.splitext(os.path.basename(path))[0]
        try:
            font = subset.load_font(path, options)
            subsetter = subset.Subsetter(options)
            subsetter.populate(unicodes=unicodes)
            subsetter.subset(font)
            subset.save_font(font, os.path.join(out_dir, f"{name}.woff2"), options)
        except Exception as e:  # fontTools raises many kinds; name the file
            print(f"make_fonts: {path}: {e}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
