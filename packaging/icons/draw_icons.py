#!/usr/bin/env python3
"""Draws dotmold's icon, the character 字 as a 16x16 dot-matrix glyph on a small
display, as PNG files in the hicolor sizes and as an SVG. Run it from any
directory after changing the glyph or the colours; the files land beside it."""

import os
import struct
import zlib

GLYPH = [
    "........#.......",
    ".........#......",
    ".##############.",
    ".#............#.",
    ".#............#.",
    "...#########....",
    "...........#....",
    "..........#.....",
    "........##......",
    "........#.......",
    ".##############.",
    "........#.......",
    "........#.......",
    "........#.......",
    "......#.#.......",
    ".......##.......",
]

PANEL = (0x1E, 0x2A, 0x22)
DOT_ON = (0x9C, 0xF0, 0x6A)
DOT_OFF = (0x33, 0x47, 0x39)
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
SUPERSAMPLE = 4


def geometry(size):
    """Margin, corner radius, dot pitch and dot radius for an icon of `size` pixels."""
    if size <= 24:
        # Too small for round dots: one glyph pixel per pixel (or nearly).
        margin = (size - 16) / 2
        return margin, 0.0, 1.0, None
    margin = size / 16
    pitch = (size - 2 * margin) / 16
    return margin, size / 8, pitch, pitch * 0.42


def inside_panel(x, y, size, corner):
    if corner == 0:
        return True
    cx = min(max(x, corner), size - corner)
    cy = min(max(y, corner), size - corner)
    return (x - cx) ** 2 + (y - cy) ** 2 <= corner ** 2


def colour_at(x, y, size):
    margin, corner, pitch, radius = geometry(size)
    if not inside_panel(x, y, size, corner):
        return None
    column = int((x - margin) // pitch)
    row = int((y - margin) // pitch)
    if not (0 <= column < 16 and 0 <= row < 16):
        return PANEL
    lit = GLYPH[row][column] == "#"
    if radius is None:
        return DOT_ON if lit else PANEL
    centre_x = margin + (column + 0.5) * pitch
    centre_y = margin + (row + 0.5) * pitch
    if (x - centre_x) ** 2 + (y - centre_y) ** 2 <= radius ** 2:
        return DOT_ON if lit else DOT_OFF
    return PANEL


def render(size):
    rows = []
    n = SUPERSAMPLE if size > 24 else 1
    for py in range(size):
        row = bytearray([0])  # PNG filter type: none
        for px in range(size):
            r = g = b = a = 0
            for sy in range(n):
                for sx in range(n):
                    c = colour_at(px + (sx + 0.5) / n, py + (sy + 0.5) / n, size)
                    if c is not None:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            if a == 0:
                row += bytes(4)
            else:
                row += bytes([r // a, g // a, b // a, 255 * a // (n * n)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def svg():
    size = 256
    margin, corner, pitch, radius = geometry(size)
    hex_of = lambda c: "#%02x%02x%02x" % c
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
        f'<rect width="256" height="256" rx="{corner:g}" fill="{hex_of(PANEL)}"/>',
    ]
    for row, line in enumerate(GLYPH):
        for column, pixel in enumerate(line):
            fill = hex_of(DOT_ON if pixel == "#" else DOT_OFF)
            parts.append(f'<circle cx="{margin + (column + 0.5) * pitch:g}" '
                         f'cy="{margin + (row + 0.5) * pitch:g}" r="{radius:g}" fill="{fill}"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for size in SIZES:
        with open(os.path.join(here, f"dotmold-{size}.png"), "wb") as out:
            out.write(png(size, render(size)))
    with open(os.path.join(here, "dotmold.svg"), "w") as out:
        out.write(svg())


if __name__ == "__main__":
    main()
