#!/usr/bin/env python3
"""The menu firmware of examples/menu, end to end, as its developer and CI use it.

In a temporary copy of the example, with fixture Hzk16 and 8x16 ASCII font files
whose glyphs for the menu's characters are drawn below by hand:
  1. dotmold-cli build writes the subset font; build --check then passes;
  2. SDCC builds the 8051 firmware, s51 runs it, and each menu line it prints on
     the serial port, drawn with the generated code alone (the string stepped
     code by code, each glyph its width on), must be the drawings side by side:
     the hanzi 16 columns, the English words and the number 8, all on the same
     16 rows, so that the letters stand on row 12 as the hanzi do (and the
     character the menu does not use must be missing);
  3. the same sources built by the host's gcc print the same;
  4. one string changed: build --check fails, naming the new characters.

Usage: menu_example.py DOTMOLD_CLI EXAMPLE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "compilers"))
import compile_matrix as cm  # noqa: E402
import s51_run  # noqa: E402

# 16x16, '#' a lit pixel. Simplified, but each unlike the others and unlike
# itself mirrored or turned, so a wrong layout cannot match.
GLYPHS = {
    "菜": [
        "....#.....#.....",
        "################",
        "....#.....#.....",
        ".............#..",
        ".############...",
        "...#...#...#....",
        "....#..#..#.....",
        ".......#........",
        "################",
        "......###.......",
        ".....#.#.#......",
        "....#..#..#.....",
        "...#...#...#....",
        "..#....#....#...",
        ".#.....#.....#..",
        ".......#........",
    ],
    "单": [
        "...#.......#....",
        "....#.....#.....",
        ".....#...#......",
        "..###########...",
        "..#....#....#...",
        "..###########...",
        "..#....#....#...",
        "..###########...",
        ".......#........",
        ".......#........",
        "################",
        ".......#........",
        ".......#........",
        ".......#........",
        ".......#........",
        "................",
    ],
    "设": [
        ".#......#####...",
        "..#.....#...#...",
        "........#...#...",
        "........#...#..#",
        "###....#.....##.",
        "..#.............",
        "..#...#######...",
        "..#....#....#...",
        "..#.....#..#....",
        "..#......##.....",
        "..#.#...#..#....",
        "..##...#....#...",
        "..#..##......##.",
        "................",
        "................",
        "................",
    ],
    "置": [
        ".##############.",
        ".#...#....#...#.",
        ".##############.",
        ".......#........",
        "###############.",
        ".......#........",
        "..###########...",
        "..#.........#...",
        "..###########...",
        "..#.........#...",
        "..###########...",
        "..#.........#...",
        "..###########...",
        "..#.........#...",
        "################",
        "................",
    ],
    "返": [
        "..........####..",
        ".#....####......",
        "..#...#.........",
        "......########..",
        "......##.....#..",
        "###...#.#...#...",
        "..#...#..#.#....",
        "..#...#...#.....",
        "..#..#...#.#....",
        "..#.#...#...##..",
        "..##...#......#.",
        ".#.#............",
        "#...############",
        "................",
        "................",
        "................",
    ],
    "回": [
        "################",
        "#..............#",
        "#..............#",
        "#..#########...#",
        "#..#.......#...#",
        "#..#.......#...#",
        "#..#.......#...#",
        "#..#########...#",
        "#..............#",
        "#..............#",
        "#..............#",
        "#..............#",
        "################",
        "#..............#",
        "................",
        "................",
    ],
}

# 8x16, the half-width ASCII beside the hanzi: letters stand on row 12, the
# baseline, as the hanzi above end there or below; p descends to row 14.
ASCII = {
    " ": ["........"] * 16,
    "M": ["........", "........", "##....##", "###..###", "#.#..#.#", "#..##..#", "#..##..#",
          "#......#", "#......#", "#......#", "#......#", "#......#", "#......#", "........",
          "........", "........"],
    "e": ["........"] * 5 + [".####...", "#....#..", "#....#..", "######..", "#.......",
                             "#.......", "#....#..", ".####...", "........", "........",
                             "........"],
    "n": ["........"] * 5 + ["#.###...", "##...#..", "#....#..", "#....#..", "#....#..",
                             "#....#..", "#....#..", "#....#..", "........", "........",
                             "........"],
    "u": ["........"] * 5 + ["#....#..", "#....#..", "#....#..", "#....#..", "#....#..",
                             "#....#..", "#...##..", ".###.#..", "........", "........",
                             "........"],
    "S": ["........", "........", ".#####..", "#.....#.", "#.......", "#.......", ".####...",
          ".....#..", "......#.", "......#.", "#.....#.", "#.....#.", ".#####..", "........",
          "........", "........"],
    "t": ["........", "........", "........", "..#.....", "..#.....", "######..", "..#.....",
          "..#.....", "..#.....", "..#.....", "..#.....", "..#..#..", "...##...", "........",
          "........", "........"],
    "p": ["........"] * 5 + ["#.###...", "##...#..", "#....#..", "#....#..", "#....#..",
                             "#....#..", "##...#..", "#.###...", "#.......", "#.......",
                             "........"],
    "2": ["........", "........", ".####...", "#....#..", ".....#..", ".....#..", "....#...",
          "...#....", "..#.....", ".#......", "#.......", "#.......", "######..", "........",
          "........", "........"],
    "5": ["........", "........", "######..", "#.......", "#.......", "#.......", "#####...",
          ".....#..", ".....#..", ".....#..", ".....#..", "#....#..", ".####...", "........",
          "........", "........"],
    "O": ["........", "........", "..####..", ".#....#.", "#......#", "#......#", "#......#",
          "#......#", "#......#", "#......#", "#......#", ".#....#.", "..####..", "........",
          "........", "........"],
    "K": ["........", "........", "#.....#.", "#....#..", "#...#...", "#..#....", "#.#.....",
          "##......", "#.#.....", "#..#....", "#...#...", "#....#..", "#.....#.", "........",
          "........", "........"],
}
BASELINE = 12
MENU = ["菜单 Menu", "设置 Setup 25", "返回 OK"]
NOT_IN_MENU = "B0A1"  # 啊, which the firmware looks up as well
HZK16_SIZE = 267616
ASCII16_SIZE = 96 * 16


def hzk16_index(character):
    first, second = character.encode("gbk")
    return 94 * (first - 0xA1) + (second - 0xA1)


def row_bytes(drawing):
    out = bytearray()
    for row in drawing:
        assert len(row) == 16, row
        bits = int(row.replace("#", "1").replace(".", "0"), 2)
        out += bytes([bits >> 8, bits & 0xFF])
    assert len(drawing) == 16
    return bytes(out)


def write_fixture_font(directory):
    font = bytearray(HZK16_SIZE)
    for character, drawing in GLYPHS.items():
        at = hzk16_index(character) * 32
        font[at:at + 32] = row_bytes(drawing)
    with open(os.path.join(directory, "Hzk16.fnb"), "wb") as f:
        f.write(font)
    ascii16 = bytearray(ASCII16_SIZE)
    for character, drawing in ASCII.items():
        assert len(drawing) == 16 and all(len(row) == 8 for row in drawing), character
        at = (ord(character) - 0x20) * 16
        ascii16[at:at + 16] = bytes(int(row.replace("#", "1").replace(".", "0"), 2)
                                    for row in drawing)
    with open(os.path.join(directory, "GBASCII_8x16.fnb"), "wb") as f:
        f.write(ascii16)


def check_fixture_baseline():
    """The drawings themselves: each letter without a descender ends on the
    baseline row, and the line of the test below puts them beside the hanzi."""
    for character in "MenuSt25OK":
        rows = [y for y, row in enumerate(ASCII[character]) if "#" in row]
        assert rows[-1] == BASELINE, character
    assert [y for y, row in enumerate(ASCII["p"]) if "#" in row][-1] == BASELINE + 2


def expected_line(item):
    """The menu line as the drawings put side by side: each glyph its own width."""
    rows = [""] * 16
    for character in item:
        drawing = ASCII[character] if ord(character) < 0x80 else GLYPHS[character]
        for y in range(16):
            rows[y] += drawing[y]
    return "".join(row + "\n" for row in rows)


def expected_serial():
    return "".join(expected_line(item) for item in MENU) + NOT_IN_MENU + " missing\n"


def compare(what, printed, expected):
    if printed != expected:
        raise cm.Failure(f"{what} printed\n{printed}\nnot the drawings\n{expected}")


def main():
    cli, example = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    root = tempfile.mkdtemp(prefix="dotmold-menu-")
    try:
        app = os.path.join(root, "app")
        os.mkdir(app)
        write_fixture_font(app)
        menu = os.path.join(root, "menu")
        shutil.copytree(example, menu, ignore=shutil.ignore_patterns("generated", "build"))
        build = [cli, "build", "--dir", app]

        check_fixture_baseline()
        # 6 hanzi and 12 ASCII characters (the space, M e n u S t p 2 5 O K): 18 records of
        # 32 bytes, 18 two-byte codes and 18 one-byte widths.
        summary = cm.run(build, menu, expect_quiet=False).stdout.decode()
        if not summary.startswith("menu_font: 18 characters, 32 bytes a glyph, 630 bytes "
                                  "(576 glyphs + 36 codes + 18 widths)"):
            raise cm.Failure("build said: " + summary)
        cm.run(build + ["--check"], menu, expect_quiet=False)
        print("ok   build, then build --check passes")

        out = os.path.join(menu, "build")
        os.mkdir(out)
        for source, include in (("src/main.c", "generated"), ("src/menu.c", "src"),
                                ("generated/menu_font.c", "generated")):
            cm.run(["sdcc", "-mmcs51", "--std-c89", "-Isrc", "-I" + include, "-c", source,
                    "-o", "build/"], menu)
        cm.run(["sdcc", "-mmcs51", "build/main.rel", "build/menu.rel", "build/menu_font.rel",
                "-o", "build/menu.ihx"], menu)
        compare("the 8051 in s51", s51_run.run_s51("build/menu.ihx", "build/serial.txt", menu),
                expected_serial())
        print("ok   the 8051 firmware (SDCC, s51) draws each menu line, hanzi, English and "
              "digits on one baseline, with the generated code alone")

        cm.run(["gcc", "-std=c89"] + cm.C_WARNINGS + ["-Isrc", "-Igenerated", "src/main.c",
                "src/menu.c", "generated/menu_font.c", "-o", "build/host"], menu)
        host = cm.run([os.path.join(out, "host")], menu, expect_quiet=False).stdout.decode()
        compare("the host build", host, expected_serial())
        print("ok   the same sources built by gcc print the same")

        # 返回 (back) becomes 退出 (quit): two characters the font does not hold yet.
        menu_c = os.path.join(menu, "src", "menu.c")
        with open(menu_c, "rb") as f:
            text = f.read()
        assert "返回".encode("gbk") in text
        with open(menu_c, "wb") as f:
            f.write(text.replace("返回".encode("gbk"), "退出".encode("gbk")))
        checked = subprocess.run(build + ["--check"], cwd=menu, capture_output=True)
        report = checked.stdout.decode()
        wanted = ["stale: generated/menu_font.c", "not covered: 退 (U+9000), first used at src/",
                  "not covered: 出 (U+51FA), first used at src/"]
        if checked.returncode != 1 or any(line not in report for line in wanted):
            raise cm.Failure(f"build --check after the change gave {checked.returncode}:\n"
                             f"{report}{checked.stderr.decode()}")
        print("ok   after a string changes, build --check fails naming 退 and 出")
        return 0
    except (cm.Failure, s51_run.Failure) as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
