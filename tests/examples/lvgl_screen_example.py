#!/usr/bin/env python3
"""The LVGL screen of examples/lvgl-screen, built as its README says.

In a temporary copy of the example, its font replaced by the 12-pixel fixture
BDF font of fixture_font.py, whose glyphs are patterns worked out there:
  1. dotmold-cli build writes the LVGL C font (4 bits a pixel) from
     dotmold.toml, and build --check passes;
  2. src/screen.c and the font, compiled with every warning an error against
     a declaration-compatible LVGL header (tests/compilers/font_formats/lvgl.h)
     and a stand-in that places a label's glyphs as LVGL documents it
     (tests/examples/lvgl), draw the screen that is drawn here by hand from the
     patterns and the labels' places: every lit pixel at level 15;
  3. the font and the screen compile for a Cortex-M4 with arm-none-eabi-gcc;
  4. one label changed: build --check fails, naming the new character.

Usage: lvgl_screen_example.py DOTMOLD_CLI EXAMPLE_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import fixture_font

HERE = os.path.dirname(os.path.abspath(__file__))
SIM = os.path.join(HERE, "lvgl")
HEADER = os.path.join(HERE, "..", "compilers", "font_formats")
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


def labels(example):
    with open(os.path.join(example, "src", "screen.c"), encoding="utf-8") as source:
        return [(int(x), int(y), text) for x, y, text in
                re.findall(r'\{(\d+), (\d+), "([^"]*)"\}', source.read())]


def expected_screen(placed):
    # The fixture's line: 10 rows above the baseline, 2 below; a label's top
    # row is the line's top.
    screen = [["."] * 160 for _ in range(80)]
    for x, y, text in placed:
        fixture_font.draw(screen, x, y, text, ink="f")
    return "\n".join("".join(row) for row in screen) + "\n"


def main():
    cli, source = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        example = os.path.join(work, "lvgl-screen")
        shutil.copytree(source, example)
        placed = labels(example)
        check(len(placed) == 3, "the screen has %d labels, not 3" % len(placed))
        characters = (fixture_font.PRINTABLE_ASCII | {c for _, _, t in placed for c in t}
                      | {"新"})
        os.makedirs(os.path.join(example, "fonts"))
        with open(os.path.join(example, "fonts", "fixture.bdf"), "w", encoding="ascii") as out:
            out.write(fixture_font.bdf(characters))
        project = os.path.join(example, "dotmold.toml")
        with open(project, encoding="utf-8") as toml:
            text = toml.read()
        check('font = "WenQuanYi Zen Hei"' in text and "size = 16\n" in text,
              "the example's font and size lines moved:\n" + text)
        with open(project, "w", encoding="utf-8") as toml:
            toml.write(text.replace('font = "WenQuanYi Zen Hei"', 'font = "fonts/fixture.bdf"')
                       .replace("size = 16\n", "size = 12\n"))

        built = run([cli, "build"], cwd=example)
        check(built.startswith("ui_font_16: "), "build said: " + built)
        check(run([cli, "build", "--check"], cwd=example).startswith("up to date: 1 output"),
              "build --check after build")

        flags = ["-std=c99", "-Wall", "-Wextra", "-Wpedantic", "-Werror",
                 "-DLV_LVGL_H_INCLUDE_SIMPLE", "-DLVGL_VERSION_MAJOR=9", "-I", HEADER,
                 "-I", os.path.join(example, "src")]
        sources = [os.path.join(example, "src", name) for name in ("screen.c", "ui_font_16.c")]
        program = os.path.join(work, "screen")
        run(["gcc"] + flags + sources + [os.path.join(SIM, "lvgl_sim.c"),
                                         os.path.join(SIM, "lvgl_main.c"), "-o", program])
        drawn = run([program])
        expected = expected_screen(placed)
        check(expected.count("f") > 300, "the expected screen has almost no ink")
        check(drawn == expected, "the screen drawn differs:\n%s\nexpected:\n%s" % (drawn, expected))
        for source_file in sources:
            run(["arm-none-eabi-gcc", "-mcpu=cortex-m4", "-mthumb", "-Os"] + flags +
                ["-c", source_file, "-o", source_file + ".o"])

        screen_file = os.path.join(example, "src", "screen.c")
        with open(screen_file, encoding="utf-8") as screen:
            text = screen.read()
        with open(screen_file, "w", encoding="utf-8") as screen:
            screen.write(text.replace("湿度 45%", "新 45%"))
        stale = subprocess.run([cli, "build", "--check"], cwd=example, capture_output=True)
        said = stale.stdout.decode()
        check(stale.returncode == 1 and "not covered: 新 (U+65B0)" in said,
              "build --check after a label changed: %d\n%s" % (stale.returncode, said))
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
