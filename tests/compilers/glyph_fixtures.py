"""Hand-drawn fixture glyphs, the font files made from them, and a decoder of the
four byte orders written from their definitions, for the compiler tests.

The 16x16 drawings of 中 and 文 are those of tests/support/fixture_glyphs.h; the
others are drawn here. None is a mirror image or a transposition of itself, and
each has pixels in every 8x8 quarter it spans, so a mirrored, transposed or
band-swapped result never matches by chance.
"""

import os

# 中 (GB2312 0xD6D0): four single pixels.
ZHONG = [
    "#...............",
    "................",
    ".........#......",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "...#............",
    "................",
    "................",
    "................",
    "................",
    "................",
    "...............#",
]

# 文 (GB2312 0xCEC4): a short vertical bar and one pixel.
WEN = [
    "...#............",
    "...#............",
    "...#............",
    "...#............",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "................",
    "............#...",
    "................",
    "................",
    "................",
]

# 丫 (GB2312 0xD1BE): an F and a dot.
YA = [
    "................",
    "..###########...",
    "..#.............",
    "..#.............",
    "..#.............",
    "..#.............",
    "..#.............",
    "..########......",
    "..#.............",
    "..#.............",
    "..#.............",
    "..#.............",
    "..#.............",
    "..#.............",
    "..#...........#.",
    "................",
]

CHINESE = [("中", 0xD6D0, ZHONG), ("文", 0xCEC4, WEN), ("丫", 0xD1BE, YA)]

# The glyph of 'F' in the 8x16 ASCII font.
ASCII16_F = [
    "........",
    "######..",
    "#.......",
    "#.......",
    "####....",
    "#.......",
    "#.......",
    "#.......",
    "#.......",
    "#.......",
    "#.......",
    "#......#",
    "........",
    "........",
    "........",
    ".......#",
]

# The glyph of 'F' in the 8x12 ASCII font.
ASCII12_F = [
    "######..",
    "#.......",
    "#.......",
    "####....",
    "#.......",
    "#.......",
    "#.......",
    "#.......",
    "#.......",
    "#.......",
    "#......#",
    ".......#",
]

F_CODE = ord("F")

# Glyph 7 of the numbered glyph file: a 7 with a dot.
NUMBERED_7 = [
    "........",
    "#######.",
    "......#.",
    ".....#..",
    ".....#..",
    "....#...",
    "....#...",
    "...#....",
    "...#....",
    "..#.....",
    "..#.....",
    "..#.....",
    "........",
    "........",
    "#.......",
    "........",
]


# Glyphs of a small BDF font for the GFX format: (code, rows, bottom), the
# bottom row `bottom` rows above the baseline (negative: below it). Each
# drawing is its own ink box: ink in its first and last row and column.
GFX_GLYPHS = [
    (ord("F"), ["#####",
                "#....",
                "#....",
                "####.",
                "#....",
                "#....",
                "#....",
                "#....",
                "#...."], 0),
    (ord("j"), ["..#",
                "...",
                ".##",
                "..#",
                "..#",
                "..#",
                "..#",
                "#.#",
                ".#."], -2),
]


def bdf_text(glyphs, pixel_size=16, ascent=12, descent=4, advance=8):
    """A BDF font of these glyphs, drawn as they are."""
    lines = ["STARTFONT 2.1",
             f"FONT -dotmold-fixture-medium-r-normal--{pixel_size}-160-75-75-c-80-iso10646-1",
             f"SIZE {pixel_size} 75 75", "FONTBOUNDINGBOX 32 32 -8 -8", "STARTPROPERTIES 5",
             f"PIXEL_SIZE {pixel_size}", f"FONT_ASCENT {ascent}", f"FONT_DESCENT {descent}",
             'CHARSET_REGISTRY "ISO10646"', 'CHARSET_ENCODING "1"', "ENDPROPERTIES",
             f"CHARS {len(glyphs)}"]
    for code, rows, bottom in glyphs:
        lines += [f"STARTCHAR u{code}", f"ENCODING {code}", "SWIDTH 500 0",
                  f"DWIDTH {advance} 0", f"BBX {len(rows[0])} {len(rows)} 0 {bottom}", "BITMAP"]
        for row in rows:
            byte = 0
            for x, pixel in enumerate(row):
                if pixel == "#":
                    byte |= 0x80 >> x
            lines.append(f"{byte:02X}")
        lines.append("ENDCHAR")
    return "\n".join(lines + ["ENDFONT"]) + "\n"


def blank(width, height):
    return ["." * width for _ in range(height)]


def row_msb_bytes(drawing):
    """The font files' own bytes: rows top to bottom, bit 7 the leftmost pixel."""
    out = []
    for row in drawing:
        for start in range(0, len(row), 8):
            byte = 0
            for x, pixel in enumerate(row[start:start + 8]):
                if pixel == "#":
                    byte |= 0x80 >> x
            out.append(byte)
    return bytes(out)


def reversed_bits(data):
    return bytes(int(f"{b:08b}"[::-1], 2) for b in data)


def write_fonts(directory):
    """The four font files, all glyphs blank but the drawn ones."""
    hzk16 = bytearray(267616)
    for _, code, drawing in CHINESE:
        zone, position = (code >> 8) - 0xA0, (code & 0xFF) - 0xA0
        slot = 94 * (zone - 1) + (position - 1)
        hzk16[32 * slot:32 * slot + 32] = row_msb_bytes(drawing)
    ascii16 = bytearray(1536)
    k = F_CODE - 0x20
    ascii16[16 * k:16 * k + 16] = row_msb_bytes(ASCII16_F)
    # The 8x12 font stores each row with its leftmost pixel in bit 0.
    ascii12 = bytearray(1152)
    ascii12[12 * k:12 * k + 12] = reversed_bits(row_msb_bytes(ASCII12_F))
    numbered = bytearray(1232)
    numbered[16 * 7:16 * 7 + 16] = row_msb_bytes(NUMBERED_7)
    for name, data in [("Hzk16.fnb", hzk16), ("GBASCII_8x16.fnb", ascii16),
                       ("ascii_8x12.fnb", ascii12), ("My_asc.fnb", numbered)]:
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)


def decode(record, width, height, order):
    """The pixels a display reading `record` in `order` draws, as a drawing.

    row-msb/row-lsb: row y is bytes y*width/8.., bit 7 (msb) or bit 0 (lsb) the
    leftmost pixel. column-lsb/column-msb: 8-row bands from the top, byte
    band*width + x holding column x of the band, bit 0 (lsb) or bit 7 (msb) the top.
    """
    rows = []
    for y in range(height):
        row = ""
        for x in range(width):
            if order.startswith("row"):
                byte = record[y * (width // 8) + x // 8]
                bit = 7 - x % 8 if order == "row-msb" else x % 8
            else:
                byte = record[(y // 8) * width + x]
                bit = y % 8 if order == "column-lsb" else 7 - y % 8
            row += "#" if byte >> bit & 1 else "."
        rows.append(row)
    return rows


ORDERS = ["row-msb", "row-lsb", "column-lsb", "column-msb"]
