#!/usr/bin/env python3
"""The STM32 menu firmware of examples/stm32-menu, built as its Makefile builds it.

In a temporary copy of the example, with fixture Hzk16 and 8x16 ASCII font files
whose glyphs are patterns worked out below:
  1. make: dotmold-cli build writes the subset font from dotmold.toml, the
     hanzi 16 columns and the ASCII half-width 8 beside them, arm-none-eabi-gcc
     builds and links the firmware with every warning an error; its image starts with the vector table (the stack's top,
     then a Thumb reset address in flash);
  2. make check (dotmold-cli build --check) passes;
  3. make shot: the firmware's renderer, built for the host, draws the menu with
     the generated code alone (the UTF-8 stepped code by code, each glyph its
     width on), and its page buffer must be the menu drawn here by hand from the
     same patterns, in the SSD1306's page layout;
  4. one string changed: make check fails, naming the new characters.

Usage: stm32_menu_example.py DOTMOLD_CLI EXAMPLE_DIR
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "compilers"))
import compile_matrix as cm  # noqa: E402

# What src/menu.c draws: (x, page, text, inverted from column 0).
LINES = [(0, 0, "菜单 Menu", False), (8, 2, "亮度 Bright 80%", True),
         (8, 4, "温度 25℃", False), (8, 6, "返回 Back", False)]
HZK16_SIZE = 267616
RAM_TOP = 0x20000000 + 20 * 1024


def lit(character, x, y):
    """The fixture glyphs: a pattern of its own for each character."""
    return zlib.crc32(f"{character}:{x},{y}".encode()) % 3 == 0


def width_of(character):
    return 8 if ord(character) < 0x80 else 16


def write_fixture_fonts(directory):
    hzk = bytearray(HZK16_SIZE)
    for character in {c for _, _, text, _ in LINES for c in text if ord(c) >= 0x80}:
        first, second = character.encode("gb2312")
        at = (94 * (first - 0xA1) + (second - 0xA1)) * 32
        for y in range(16):
            for x in range(16):
                if lit(character, x, y):
                    hzk[at + 2 * y + x // 8] |= 0x80 >> (x % 8)
    ascii16 = bytearray(96 * 16)
    for code in range(0x20, 0x80):
        for y in range(16):
            for x in range(8):
                if lit(chr(code), x, y):
                    ascii16[(code - 0x20) * 16 + y] |= 0x80 >> x
    with open(os.path.join(directory, "Hzk16.fnb"), "wb") as f:
        f.write(hzk)
    with open(os.path.join(directory, "GBASCII_8x16.fnb"), "wb") as f:
        f.write(ascii16)


def expected_screen():
    screen = [[False] * 128 for _ in range(64)]
    for x0, page, text, inverted in LINES:
        x = x0
        for character in text:
            for y in range(16):
                for dx in range(width_of(character)):
                    screen[8 * page + y][x + dx] = lit(character, dx, y)
            x += width_of(character)
        if inverted:
            for y in range(8 * page, 8 * page + 16):
                screen[y] = [not pixel for pixel in screen[y]]
    return screen


def screen_of(page_buffer):
    assert len(page_buffer) == 1024, len(page_buffer)
    return [[bool(page_buffer[(y // 8) * 128 + x] >> (y % 8) & 1) for x in range(128)]
            for y in range(64)]


def drawn(screen):
    return "\n".join("".join("#" if pixel else "." for pixel in row) for row in screen)


def main():
    cli, example = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    root = tempfile.mkdtemp(prefix="dotmold-stm32-menu-")
    try:
        app = os.path.join(root, "app")
        os.mkdir(app)
        write_fixture_fonts(app)
        menu = os.path.join(root, "menu")
        shutil.copytree(example, menu, ignore=shutil.ignore_patterns("generated", "build"))
        make = ["make", "--no-print-directory", f"DOTMOLD_CLI={cli}", f"DOTMOLD_DIR={app}",
                "HOST_CC=gcc"]

        cm.run(make, menu, expect_quiet=False)
        with open(os.path.join(menu, "build", "menu.bin"), "rb") as f:
            stack, reset = struct.unpack("<II", f.read(8))
        if stack != RAM_TOP or not (reset & 1 and 0x08000000 <= reset < 0x08010000):
            raise cm.Failure(f"the firmware's vectors are {stack:#x}, {reset:#x}")
        print("ok   make: the subset font, hanzi and half-width ASCII, and the linked firmware")

        cm.run(make + ["check"], menu, expect_quiet=False)
        print("ok   make check (build --check) passes")

        cm.run(make + ["shot"], menu, expect_quiet=False)
        with open(os.path.join(menu, "build", "menu-shot.bin"), "rb") as f:
            shown = screen_of(f.read())
        if shown != expected_screen():
            raise cm.Failure(f"the page buffer shows\n{drawn(shown)}\nnot the menu\n"
                             f"{drawn(expected_screen())}")
        print("ok   the renderer draws the Chinese-and-English menu in the page buffer")

        menu_c = os.path.join(menu, "src", "menu.c")
        with open(menu_c, encoding="utf-8") as f:
            text = f.read()
        assert "返回" in text
        with open(menu_c, "w", encoding="utf-8") as f:
            f.write(text.replace("返回", "退出"))
        checked = subprocess.run(make + ["check"], cwd=menu, capture_output=True)
        report = checked.stdout.decode()
        wanted = ["not covered: 退 (U+9000), first used at src/menu.c",
                  "not covered: 出 (U+51FA), first used at src/menu.c"]
        if checked.returncode == 0 or any(line not in report for line in wanted):
            raise cm.Failure(f"make check after the change gave {checked.returncode}:\n"
                             f"{report}{checked.stderr.decode()}")
        print("ok   after a string changes, make check fails naming 退 and 出")
        return 0
    except cm.Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
