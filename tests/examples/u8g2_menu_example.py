#!/usr/bin/env python3
"""The u8g2 menu of examples/u8g2-menu, built as its README says.

In a temporary copy of the example, its font replaced by the fixture BDF font
of fixture_font.py, whose glyphs are patterns worked out there:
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

import fixture_font

HERE = os.path.dirname(os.path.abspath(__file__))
SIM = os.path.join(HERE, "u8g2")
DECODER = os.path.join(HERE, "..", "compilers", "font_formats")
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


def menu_lines(example):
    with open(os.path.join(example, "u8g2_menu", "menu_lines.h"), encoding="utf-8") as source:
        return [(int(x), int(baseline), text) for x, baseline, text in
                re.findall(r'\{(\d+), (\d+), "([^"]*)"\}', source.read())]


def expected_screen(lines):
    screen = [["."] * 128 for _ in range(64)]
    for x, baseline, text in lines:
        fixture_font.draw(screen, x, baseline - fixture_font.ASCENT, text)
    return "\n".join("".join(row) for row in screen) + "\n"


def main():
    cli, source = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        example = os.path.join(work, "u8g2-menu")
        shutil.copytree(source, example)
        lines = menu_lines(example)
        check(len(lines) == 4, "the menu has %d lines, not 4" % len(lines))
        characters = (fixture_font.PRINTABLE_ASCII | {c for _, _, t in lines for c in t}
                      | {"新"})
        os.makedirs(os.path.join(example, "fonts"))
        with open(os.path.join(example, "fonts", "fixture.bdf"), "w", encoding="ascii") as out:
            out.write(fixture_font.bdf(characters))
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
