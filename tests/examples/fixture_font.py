"""A fixture BDF font whose glyphs are patterns worked out here, so that a
screen drawn with it can be drawn again by hand: 12 pixels, Latin 6 columns
wide and the others 12, every glyph's cell 12 rows from 10 above the baseline
to 2 below, each pixel lit by a hash of the character and its place; a space
is blank."""
import zlib

ASCENT = 10


def width_of(character):
    return 6 if ord(character) < 0x80 else 12


def lit(character, x, y):
    return character != " " and zlib.crc32(f"{character}:{x},{y}".encode()) % 3 == 0


def bdf(characters):
    glyphs = []
    for character in sorted(characters):
        width = width_of(character)
        digits = (width + 7) // 8 * 2
        rows = []
        for y in range(12):
            bits = "".join("1" if lit(character, x, y) else "0" for x in range(width))
            rows.append("%0*X" % (digits, int(bits.ljust(digits * 4, "0"), 2)))
        glyphs.append("STARTCHAR U+%04X\nENCODING %d\nSWIDTH 500 0\nDWIDTH %d 0\n"
                      "BBX %d 12 0 -2\nBITMAP\n%s\nENDCHAR\n"
                      % (ord(character), ord(character), width, width, "\n".join(rows)))
    return ("STARTFONT 2.1\nFONT -dotmold-fixture-medium-r-normal--12-120-75-75-c-60-iso10646-1\n"
            "SIZE 12 75 75\nFONTBOUNDINGBOX 12 12 0 -2\nSTARTPROPERTIES 5\nPIXEL_SIZE 12\n"
            "FONT_ASCENT %d\nFONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
            "ENDPROPERTIES\nCHARS %d\n%sENDFONT\n" % (ASCENT, len(glyphs), "".join(glyphs)))


def draw(screen, x, top, text, ink="#"):
    """Draws text into screen (rows of characters) with the cells' top row at `top`."""
    for character in text:
        for y in range(12):
            for dx in range(width_of(character)):
                row, column = top + y, x + dx
                if (lit(character, dx, y) and 0 <= row < len(screen)
                        and 0 <= column < len(screen[0])):
                    screen[row][column] = ink
        x += width_of(character)


PRINTABLE_ASCII = {chr(c) for c in range(0x20, 0x7F)}
