#!/usr/bin/python3
"""Draws the browser page's icons: three matches of three heights, in the PC's
yellow with red heads on black, as PNG for the app (192 and 512 pixels, and
512 with the margin a masked icon wants) and as favicon.ico (16 and 32 pixels).

usage: web_icons.py OUT_DIR
"""
import os
import struct
import sys
import zlib

BLACK = (0, 0, 0, 255)
YELLOW = (0xFF, 0xFF, 0x55, 255)
RED = (0xFF, 0x55, 0x55, 255)

# On a grid of 16 by 16: each match as its left column, width, top row and
# bottom row; the head is its top two rows.
MATCHES = ((3, 2, 7, 13), (7, 2, 5, 13), (11, 2, 3, 13))


def draw(size, drawn_part):
    """The icon's pixels, rows of RGBA tuples; the grid fills drawn_part of it."""
    unit = size * drawn_part / 16
    offset = (size - 16 * unit) / 2
    pixels = [[BLACK] * size for _ in range(size)]
    for left, width, top, bottom in MATCHES:
        for row in range(top, bottom):
            colour = RED if row < top + 2 else YELLOW
            for y in range(round(offset + row * unit), round(offset + (row + 1) * unit)):
                for x in range(round(offset + left * unit), round(offset + (left + width) * unit)):
                    pixels[y][x] = colour
    return pixels


def png(pixels):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico(images):
    """An icon file of PNG images, as every current browser reads it."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for size, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(data for _, data in images)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    files = {
        "icon-192.png": png(draw(192, 1)),
        "icon-512.png": png(draw(512, 1)),
        # A masked icon shows only a circle of 80% of its size.
        "icon-maskable-512.png": png(draw(512, 0.6)),
        "favicon.ico": ico([(16, png(draw(16, 1))), (32, png(draw(32, 1)))]),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as file:
            file.write(data)


if __name__ == "__main__":
    main()
