#!/usr/bin/python3
"""Makes the browser page's font: DejaVu Sans Mono cut down to the glyphs of
the PC character set, as WOFF2.

The glyphs are read from the console's own table (src/console/character_set.cpp), so the page
shows every character code exactly as the terminal edition draws it.

usage: web_font.py CP437_CPP FONT_TTF OUT_WOFF2
"""
import re
import sys

from fontTools import subset


def glyph_code_points(table_source):
    points = set(range(0x20, 0x7F))
    for name in ("kLowSymbols", "kHighGlyphs"):
        body = re.search(name + r"\s*=\s*\{(.*?)\};", table_source, re.S)
        if not body:
            sys.exit(f"web_font.py: no table {name} in the character set source")
        points.update(int(value, 16) for value in re.findall(r"0x([0-9A-Fa-f]+)", body.group(1)))
    house = re.search(r"kHouse\s*=\s*0x([0-9A-Fa-f]+)", table_source)
    if not house:
        sys.exit("web_font.py: no kHouse in the character set source")
    points.add(int(house.group(1), 16))
    return points


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    table, font, out = sys.argv[1:]
    with open(table, encoding="utf-8") as source:
        points = glyph_code_points(source.read())
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = []
    options.name_IDs = [0, 1, 2, 4, 5, 6, 13, 14]  # keeps the copyright and the licence
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]  # a font editor's time stamps
    font_object = subset.load_font(font, options)
    missing = sorted(p for p in points if p not in font_object.getBestCmap())
    if missing:
        sys.exit("web_font.py: the font lacks " + ", ".join(f"U+{p:04X}" for p in missing))
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(points))
    subsetter.subset(font_object)
    subset.save_font(font_object, out, options)


if __name__ == "__main__":
    main()
