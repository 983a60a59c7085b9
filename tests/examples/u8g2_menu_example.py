#!/usr/bin/env python3
"""The u8g2 menu of examples/u8g2-menu, built as its README says.

In a temporary copy of the example, its font replaced by a fixture BDF font
whose glyphs are patterns worked out below (12 pixels: Latin 6 columns wide,
the others 12, the baseline 10 rows below the top):
  1. dotmold-cli build writes the u8g2 font from dotmold.toml, and build
     --check passes;
  2. the plain C program (c/menu.c) and the Arduino sketch (u8g2_menu.ino),
     compiled with every warning an error against declaration-compatible u8g2
     headers and a stand-in display that draws text with the font as u8g2's
     documented format reads (tests/examples/u8g2), each draw the screen that
     is drawn here by hand from the patterns and the menu's lines;
  3. c/main.c and c/menu.c compile for a Cortex-M3 with arm-none-eabi-gcc;
  4. one string changed: build --check fails, naming the new character.

Usage: u8g2_menu_example.py DOTMOLD_CLI EXAMPLE_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIM = os.path.join(HERE, "u8g2")
DECODER = os.path.join(HERE, "..", "compilers", "font_formats")
ASCENT = 10
failures = []


def run(arguments, **kwargs):
    result = subprocess.run(arguments, capture_output=True, **kwargs)
    if result.returncode != 0:
        raise SystemExit("%s failed (%d): %s%s" % (" ".join(arguments), result.returncode,
                                                   result.stdout.decode(), result.stderr.decode()))
    return result.stdout.decode()


def check(condition, message):
    if not condition:
        failures.append(message)


def width_of(character):
    return 6 if ord(character) < 0x80 else 12


def lit(character, x, y):
    """The fixture glyphs: a pattern of its own for each character; a space is blank."""
    return character != " " and zlib.crc32(f"{character}:{x},{y}".encode()) % 3 == 0


def fixture_bdf(characters):
    glyphs = []
    for character in sorted(characters):
        width = width_of(character)
        rows = []
        for y in range(12):
            bits = "".join("1" if lit(character, x, y) else "0" for x in range(width))
            rows.append("%0*X" % (((width + 7) // 8) * 2, int(bits.ljust(((width + 7) // 8) * 8, "0"), 2)))
        glyphs.append("STARTCHAR U+%04X\nENCODING %d\nSWIDTH 500 0\nDWIDTH %d 0\n"
                      "BBX %d 12 0 -2\nBITMAP\n%s\nENDCHAR\n"
                      % (ord(character), ord(character), width, width, "\n".join(rows)))
    return ("STARTFONT 2.1\nFONT -dotmold-fixture-medium-r-normal--12-120-75-75-c-60-iso10646-1\n"
            "SIZE 12 75 75\nFONTBOUNDINGBOX 12 12 0 -2\nSTARTPROPERTIES 5\nPIXEL_SIZE 12\n"
            "FONT_ASCENT %d\nFONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
            "ENDPROPERTIES\nCHARS %d\n%sENDFONT\n" % (ASCENT, len(glyphs), "".join(glyphs)))


def menu_lines(example):
    with open(os.path.join(example, "u8g2_menu", "menu_lines.h"), encoding="utf-8") as source:
        return [(int(x), int(baseline), text) for x, baseline, text in
                re.findall(r'\{(\d+), (\d+), "([^"]*)"\}', source.read())]


def expected_screen(lines):
    screen = [["."] * 128 for _ in range(64)]
    for x, baseline, text in lines:
        for character in text:
            for y in range(12):
                for dx in range(width_of(character)):
                    row, column = baseline - ASCENT + y, x + dx
                    if lit(character, dx, y) and 0 <= row < 64 and 0 <= column < 128:
                        screen[row][column] = "#"
            x += width_of(character)
    return "\n".join("".join(row) for row in screen) + "\n"


def main():
    cli, source = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        example = os.path.join(work, "u8g2-menu")
        shutil.copytree(source, example)
        lines = menu_lines(example)
        check(len(lines) == 4, "the menu has %d lines, not 4" % len(lines))
        characters = ({chr(c) for c in range(0x20, 0x7F)} | {c for _, _, t in lines for c in t}
                      | {"新"})
        os.makedirs(os.path.join(example, "fonts"))
        with open(os.path.join(example, "fonts", "fixture.bdf"), "w", encoding="ascii") as out:
            out.write(fixture_bdf(characters))
        project = os.path.join(example, "dotmold.toml")
        with open(project, encoding="utf-8") as toml:
            text = toml.read()
        check('font = "WenQuanYi Bitmap Song"' in text, "the example's font line moved:\n" + text)
        with open(project, "w", encoding="utf-8") as toml:
            toml.write(text.replace('font = "WenQuanYi Bitmap Song"', 'font = "fonts/fixture.bdf"'))

        built = run([cli, "build"], cwd=example)
        check(built.startswith("menu_font: "), "build said: " + built)
        check(run([cli, "build", "--check"], cwd=example).startswith("up to date: 1 output"),
              "build --check after build")

        warnings = ["-Wall", "-Wextra", "-Werror"]
        includes = ["-I", SIM, "-I", DECODER, "-I", os.path.join(example, "u8g2_menu"),
                    "-I", os.path.join(example, "c")]
        sim = os.path.join(work, "u8g2_sim.o")
        run(["gcc", "-std=c99", "-Wpedantic"] + warnings + includes +
            ["-c", os.path.join(SIM, "u8g2_sim.c"), "-o", sim])
        c_program = os.path.join(work, "c_menu")
        run(["gcc", "-std=c99", "-Wpedantic"] + warnings + includes +
            [os.path.join(example, "c", "menu.c"), os.path.join(SIM, "c_main.c"), sim,
             "-o", c_program])
        sketch = os.path.join(work, "sketch")
        run(["g++", "-std=c++17"] + warnings + includes +
            ["-x", "c++", "-include", "Arduino.h",
             os.path.join(example, "u8g2_menu", "u8g2_menu.ino"), "-x", "none",
             os.path.join(SIM, "sketch_main.cpp"), sim, "-o", sketch])
        expected = expected_screen(lines)
        check(expected.count("#") > 300, "the expected screen has almost no ink")
        for name, program in (("C program", c_program), ("sketch", sketch)):
            drawn = run([program])
            check(drawn == expected, "the %s drew another screen:\n%s\nexpected:\n%s"
                  % (name, drawn, expected))

        for file in ("main.c", "menu.c"):
            run(["arm-none-eabi-gcc", "-mcpu=cortex-m3", "-mthumb", "-Os", "-std=c99",
                 "-Wpedantic"] + warnings + includes +
                ["-c", os.path.join(example, "c", file), "-o", os.path.join(work, file + ".o")])

        lines_file = os.path.join(example, "u8g2_menu", "menu_lines.h")
        with open(lines_file, encoding="utf-8") as header:
            text = header.read()
        with open(lines_file, "w", encoding="utf-8") as header:
            header.write(text.replace("返回 Back", "新 Back"))
        stale = subprocess.run([cli, "build", "--check"], cwd=example, capture_output=True)
        said = stale.stdout.decode()
        check(stale.returncode == 1 and "not covered: 新 (U+65B0)" in said,
              "build --check after a string changed: %d\n%s" % (stale.returncode, said))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
