#!/usr/bin/env python3
"""Draws the program icon MAINICON: a savings book with a gold coin in front of it.

One list of shapes below is the drawing. This script writes it twice:
  sparbuch.svg     the scalable icon (viewBox 32 x 32, one unit per pixel of the small image)
  sparbuch-32.png  the 32 x 32 image with a palette of at most 16 colours (plus transparency),
                   each pixel taking the colour of the topmost shape that covers its centre.
Both files are kept in the repository; run this script again after changing the drawing:
  python3 data/icons/make_icons.py
Only the standard library is used (zlib and struct for the PNG).
"""

import os
import struct
import zlib

SIZE = 32

# Painted in order, later shapes over earlier ones.
#   ("rect", x, y, width, height, corner_radius, colour)
#   ("circle", cx, cy, radius, colour)
SHAPES = [
    # Pages block behind the cover, with a dark edge.
    ("rect", 6, 4, 21, 26, 1.5, "#5c4f32"),
    ("rect", 7, 5, 19, 24, 1, "#f2ecd8"),
    ("rect", 7, 9, 19, 1, 0, "#d8ceb0"),
    ("rect", 7, 14, 19, 1, 0, "#d8ceb0"),
    ("rect", 7, 19, 19, 1, 0, "#d8ceb0"),
    # Cover and spine.
    ("rect", 2, 2, 22, 26, 2, "#14365f"),
    ("rect", 3, 3, 20, 24, 1.5, "#1f5a9e"),
    ("rect", 3, 3, 4, 24, 0, "#174677"),
    # Name plate on the cover with two lines of writing.
    ("rect", 10, 7, 11, 7, 1, "#f2ecd8"),
    ("rect", 12, 9, 7, 1, 0, "#14365f"),
    ("rect", 12, 11, 5, 1, 0, "#14365f"),
    # The coin: dark rim, gold face, raised centre with a mark.
    ("circle", 22.5, 22.5, 7.8, "#7a5a0c"),
    ("circle", 22.5, 22.5, 6.8, "#e2ad1c"),
    ("circle", 22.5, 22.5, 4.4, "#f6d35a"),
    ("rect", 21.5, 19.5, 2, 6, 0, "#b98510"),
]


def inside(shape, px, py):
    kind = shape[0]
    if kind == "circle":
        _, cx, cy, r, _ = shape
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    _, x, y, w, h, r, _ = shape
    if not (x <= px <= x + w and y <= py <= y + h):
        return False
    # Rounded corners: outside the quarter circle of a corner square means outside the shape.
    nx = min(max(px, x + r), x + w - r)
    ny = min(max(py, y + r), y + h - r)
    return (px - nx) ** 2 + (py - ny) ** 2 <= r * r


def rgb(colour):
    return tuple(int(colour[i : i + 2], 16) for i in (1, 3, 5))


def render():
    """Rows of palette indices; index 0 is transparent."""
    palette = [None]
    for shape in SHAPES:
        if shape[-1] not in palette:
            palette.append(shape[-1])
    assert len(palette) <= 16, "the icon keeps to 16 colours"
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            index = 0
            for shape in SHAPES:
                if inside(shape, x + 0.5, y + 0.5):
                    index = palette.index(shape[-1])
            row.append(index)
        rows.append(row)
    return palette, rows


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(palette, rows):
    plte = b"".join(bytes(rgb(c)) if c else b"\0\0\0" for c in palette)
    trns = bytes(0 if c is None else 255 for c in palette)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter type None
        for i in range(0, SIZE, 2):
            raw.append(row[i] << 4 | row[i + 1])  # 4-bit indices, two to a byte
    ihdr = struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", ihdr)
        + chunk(b"PLTE", plte)
        + chunk(b"tRNS", trns)
        + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + chunk(b"IEND", b"")
    )


def num(v):
    return ("%g" % v)


def svg():
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (SIZE, SIZE, SIZE, SIZE),
        "  <title>Sparbuch</title>",
    ]
    for shape in SHAPES:
        if shape[0] == "circle":
            _, cx, cy, r, colour = shape
            lines.append(
                '  <circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (num(cx), num(cy), num(r), colour)
            )
        else:
            _, x, y, w, h, r, colour = shape
            corner = ' rx="%s"' % num(r) if r else ""
            lines.append(
                '  <rect x="%s" y="%s" width="%s" height="%s"%s fill="%s"/>'
                % (num(x), num(y), num(w), num(h), corner, colour)
            )
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    palette, rows = render()
    with open(os.path.join(here, "sparbuch-32.png"), "wb") as f:
        f.write(png(palette, rows))
    with open(os.path.join(here, "sparbuch.svg"), "w", encoding="utf-8") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
