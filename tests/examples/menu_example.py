#!/usr/bin/env python3
"""The menu firmware of examples/menu, end to end, as its developer and CI use it.

In a temporary copy of the example, with a fixture Hzk16 font file whose glyphs
for the menu's characters are drawn below by hand:
  1. dotmold-cli build writes the subset font; build --check then passes;
  2. SDCC builds the 8051 firmware, s51 runs it, and the glyph rows it prints on
     the serial port through the generated lookup must be the drawings (and the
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
MENU = ["菜单", "设置", "返回"]
NOT_IN_MENU = "B0A1"  # 啊, which the firmware looks up as well
HZK16_SIZE = 267616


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


def expected_serial():
    text = ""
    for item in MENU:
        for character in item:
            text += character.encode("gbk").hex().upper() + "\n"
            text += "".join(row + "\n" for row in GLYPHS[character])
    return text + NOT_IN_MENU + " missing\n"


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

        summary = cm.run(build, menu, expect_quiet=False).stdout.decode()
        if not summary.startswith("menu_font: 6 characters, 32 bytes a glyph, 204 bytes"):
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
        print("ok   the 8051 firmware (SDCC, s51) prints the drawn glyphs through the lookup")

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
