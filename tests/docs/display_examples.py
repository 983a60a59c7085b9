#!/usr/bin/env python3
"""The write loops of docs/displays.md, compiled and run against the controllers.

For each controller section of the page, its commands (```sh) and its C file
(```c) are taken from the page as they stand:
  1. the commands run as written (logo.png being the README's logo) and the C
     file, with what they write, compiles with gcc, arm-none-eabi-gcc and SDCC
     (-mmcs51), every warning an error;
  2. the same commands run on a hand-drawn fixture picture and a fixture font of
     hand-drawn glyphs; the C file, built for the host with a bus that prints each
     command and data byte, sends its picture and text line, and a model of the
     controller's memory (worked from its datasheet's addressing rules, below)
     must show the picture with the two glyphs where the file's comment says.

Usage: display_examples.py DOTMOLD_CLI SOURCE_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "compilers"))
sys.path.insert(0, os.path.join(here, "..", "examples"))
import compile_matrix as cm  # noqa: E402
import menu_example  # noqa: E402  (its hand-drawn 16x16 glyphs and fixture font)

TEXT = "设置"

# Where each file's demo puts the text line: (x, top row); the screen's size.
PLACES = {
    "st7920": ((16, 40), (128, 64)),
    "ssd1306": ((20, 40), (128, 64)),
    "sh1106": ((8, 48), (128, 64)),
    "st7565": ((40, 16), (128, 64)),
    "pcd8544": ((10, 24), (84, 48)),
    "ks0108": ((56, 24), (128, 64)),
}


def sections(page_text):
    """{name: (sh text, c text)} for each section with a C file named NAME.c."""
    found = {}
    for section in re.split(r"^## ", page_text, flags=re.M)[1:]:
        blocks = re.findall(r"^```(\w+)\n(.*?)^```", section, flags=re.M | re.S)
        sh = [body for kind, body in blocks if kind == "sh"]
        c = [body for kind, body in blocks if kind == "c"]
        if c:
            name = re.match(r"/\* (\w+)\.c:", c[0])
            if name and sh:
                found[name.group(1)] = (sh[0], c[0])
    return found


def run_commands(sh, cli, cwd, font=None):
    for line in sh.splitlines():
        if not line.strip():
            continue
        command, _, output = line.partition(" > ")
        words = command.split()
        assert words[0] == "dotmold-cli", line
        words[0] = cli
        if font and words[1] == "glyphs":
            words[2:2] = ["--font", font]
        with open(os.path.join(cwd, output.strip()), "wb") as f:
            f.write(cm.run(words, cwd, expect_quiet=False).stdout)


def picture(width, height):
    """A drawing unlike itself mirrored or turned: a frame on two sides, a slope,
    a block in one corner."""
    rows = []
    for y in range(height):
        rows.append("".join(
            "#" if x == 0 or y == height - 1 or (x + 3 * y) % 11 == 0 or (x > width - 12 and y < 9)
            else "." for x in range(width)))
    return rows


def expected_screen(width, height, place):
    screen = [list(row) for row in picture(width, height)]
    (x0, y0) = place
    for g, character in enumerate(TEXT):
        for y, row in enumerate(menu_example.GLYPHS[character]):
            for x, pixel in enumerate(row):
                screen[y0 + y][x0 + 16 * g + x] = pixel
    return ["".join(row) for row in screen]


def bus_stream(output):
    stream = []
    for line in output.splitlines():
        kind, value = line.split()
        stream.append((kind, int(value, 16)))
    return stream


# Models of the controllers' memories: each takes the stream of ("C", byte) and
# ("D", byte) and gives the screen as rows of '#' and '.'.

def pages_screen(ram, width, height, column_offset=0):
    return ["".join("#" if ram[y // 8][x + column_offset] >> (y % 8) & 1 else "."
                    for x in range(width)) for y in range(height)]


def ssd1306(stream):
    ram = [[0] * 128 for _ in range(8)]
    columns, pages = [0, 127], [0, 7]
    column, page, horizontal = 0, 0, False
    arguments = {0x20: 1, 0x21: 2, 0x22: 2, 0x8D: 1, 0x81: 1}
    pending = []
    for kind, value in stream:
        if kind == "C":
            if pending:
                pending.append(value)
                command = pending[0]
                if len(pending) == arguments[command] + 1:
                    if command == 0x20:
                        horizontal = value == 0x00
                    elif command == 0x21:
                        columns, column = pending[1:], pending[1]
                    elif command == 0x22:
                        pages, page = pending[1:], pending[1]
                    pending = []
            elif value in arguments:
                pending = [value]
            continue
        assert horizontal, "data before horizontal addressing was chosen"
        ram[page][column] = value
        column += 1
        if column > columns[1]:
            column = columns[0]
            page = pages[0] if page >= pages[1] else page + 1
    return pages_screen(ram, 128, 64)


def page_addressed(stream, ram_columns, column_offset, width=128, height=64):
    """SH1106 and ST7565: 0xB0 + page, 0x10 + high and 0x00 + low column nibble;
    the column counts up within the page."""
    ram = [[0] * ram_columns for _ in range(8)]
    page, column = 0, 0
    takes_argument = False
    for kind, value in stream:
        if kind == "C":
            if takes_argument:
                takes_argument = False
            elif value == 0x81:
                takes_argument = True  # the contrast value follows
            elif 0xB0 <= value <= 0xB7:
                page = value & 0x07
            elif 0x10 <= value <= 0x1F:
                column = (column & 0x0F) | (value & 0x0F) << 4
            elif value <= 0x0F:
                column = (column & 0xF0) | value
            continue
        assert column < ram_columns, f"column {column} past the RAM"
        ram[page][column] = value
        column += 1
    return pages_screen(ram, width, height, column_offset)


def sh1106(stream):
    return page_addressed(stream, 132, 2)


def st7565(stream):
    return page_addressed(stream, 132, 0)


def st7920(stream):
    """Graphics RAM of 64 rows by 16 words; in the extended set, 0x80 + address
    is the vertical address and then the horizontal one; data bytes fill the word,
    high byte first, and the horizontal address counts up after each word. A
    128x64 glass shows rows 0..31 only: screen rows 32..63 are rows 0..31 at
    words 8..15."""
    gdram = [[0] * 16 for _ in range(64)]
    extended = graphics = False
    addresses = []
    vertical = horizontal = 0
    high = None
    for kind, value in stream:
        if kind == "C":
            if value & 0xE0 == 0x20:  # function set: RE is bit 2, G bit 1
                extended, graphics = bool(value & 0x04), bool(value & 0x02)
                addresses = []
            elif value & 0x80 and extended:
                addresses.append(value & 0x7F)
                if len(addresses) == 2:
                    vertical, horizontal = addresses[0] & 0x3F, addresses[1] & 0x0F
                    addresses, high = [], None
            continue
        if high is None:
            high = value
            continue
        gdram[vertical][horizontal] = high << 8 | value
        horizontal, high = (horizontal + 1) % 16, None
    assert graphics, "graphics display never switched on"
    screen = []
    for y in range(64):
        row, words = (gdram[y], range(0, 8)) if y < 32 else (gdram[y - 32], range(8, 16))
        screen.append("".join("#" if row[w] >> (15 - bit) & 1 else "."
                              for w in words for bit in range(16)))
    return screen


def pcd8544(stream):
    """6 banks of 84 columns; function set 0x20..0x27 (H bit 0, V bit 1); with
    H = 0, 0x40 + bank and 0x80 + column; with H = 1, 0x80 + Vop."""
    ram = [[0] * 84 for _ in range(6)]
    extended = vertical_addressing = False
    bank = column = 0
    for kind, value in stream:
        if kind == "C":
            if value & 0xF8 == 0x20:
                extended, vertical_addressing = bool(value & 1), bool(value & 2)
            elif not extended and value & 0x80:
                column = value & 0x7F
            elif not extended and value & 0xF8 == 0x40:
                bank = value & 0x07
            continue
        assert not vertical_addressing
        ram[bank][column] = value
        column += 1
        if column == 84:
            column, bank = 0, (bank + 1) % 6
    return pages_screen(ram, 84, 48)


def ks0108(stream):
    """Two chips of 8 pages by 64 columns, chosen by chip select; to the chosen
    one, 0xB8 + page, 0x40 + column (counting up, wrapping at 63); screen
    columns 64..127 are the second chip's."""
    ram = [[[0] * 64 for _ in range(8)] for _ in range(2)]
    page, column = [0, 0], [0, 0]
    selected = 0
    for kind, value in stream:
        if kind == "S":
            selected = value
        elif kind == "C":
            if value & 0xF8 == 0xB8:
                page[selected] = value & 0x07
            elif value & 0xC0 == 0x40:
                column[selected] = value & 0x3F
        else:
            ram[selected][page[selected]][column[selected]] = value
            column[selected] = (column[selected] + 1) % 64
    return ["".join("#" if ram[x // 64][y // 8][x % 64] >> (y % 8) & 1 else "."
                    for x in range(128)) for y in range(64)]


MODELS = {"ks0108": ks0108, "st7920": st7920, "ssd1306": ssd1306, "sh1106": sh1106, "st7565": st7565,
          "pcd8544": pcd8544}

HOST_BUS = """#include <stdint.h>
#include <stdio.h>
void display_command(uint8_t command) { printf("C %02X\\n", command); }
void display_data(uint8_t data) { printf("D %02X\\n", data); }
void ks0108_select(uint8_t chip) { printf("S %02X\\n", chip); }
void {name}_demo(void);
int main(void) { {name}_demo(); return 0; }
"""


def compile_everywhere(name, case):
    cm.run(["gcc", "-std=c89", *cm.C_WARNINGS, "-c", f"{name}.c", "-o", f"{name}.o"], case)
    cm.run(["arm-none-eabi-gcc", "-mcpu=cortex-m3", "-mthumb", "-std=c89", *cm.C_WARNINGS,
            "-c", f"{name}.c", "-o", f"{name}-arm.o"], case)
    cm.run(["arm-none-eabi-gcc", "-mcpu=cortex-m3", "-mthumb", "-std=c99", *cm.C_WARNINGS,
            "-c", "logo.c", "text.c"], case)
    cm.run(["sdcc", "-mmcs51", "--std-c89", "-c", f"{name}.c"], case)


def run_on_models(name, sh, cli, case, font):
    (x, y), (width, height) = PLACES[name]
    cm.write_png(os.path.join(case, "logo.png"), picture(width, height))
    run_commands(sh, cli, case, font)
    with open(os.path.join(case, "bus.c"), "w") as f:
        f.write(HOST_BUS.replace("{name}", name))
    cm.run(["gcc", "-std=c99", *cm.C_WARNINGS, "-o", "host", "bus.c", f"{name}.c", "logo.c",
            "text.c"], case)
    output = cm.run([os.path.join(case, "host")], case, expect_quiet=False).stdout.decode()
    shown = MODELS[name](bus_stream(output))
    wanted = expected_screen(width, height, (x, y))
    if shown != wanted:
        rows = [f"{i:2} {a}   {b}" for i, (a, b) in enumerate(zip(shown, wanted)) if a != b]
        raise cm.Failure(f"{name}: the controller shows (left) not the picture and text "
                         f"(right) in rows:\n" + "\n".join(rows))


def main():
    cli, root = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with open(os.path.join(root, "docs", "displays.md"), encoding="utf-8") as f:
        found = sections(f.read())
    if sorted(found) != sorted(PLACES):
        print(f"FAIL: docs/displays.md has C files for {sorted(found)}, the test knows "
              f"{sorted(PLACES)}")
        return 1
    work = tempfile.mkdtemp(prefix="dotmold-displays-")
    try:
        fonts = os.path.join(work, "fonts")
        os.mkdir(fonts)
        menu_example.write_fixture_font(fonts)
        font = "hzk:" + os.path.join(fonts, "Hzk16.fnb")
        failed = 0
        for name, (sh, c) in sorted(found.items()):
            case = os.path.join(work, name)
            os.mkdir(case)
            with open(os.path.join(case, f"{name}.c"), "w", encoding="utf-8") as f:
                f.write(c)
            shutil.copy(os.path.join(root, "docs", "images", "logo.png"), case)
            try:
                run_commands(sh, cli, case)
                compile_everywhere(name, case)
                run_on_models(name, sh, cli, case, font)
            except cm.Failure as failure:
                print(f"FAIL: {failure}")
                failed += 1
                continue
            print(f"ok   {name}: compiles for gcc, arm-none-eabi-gcc and SDCC; the picture "
                  f"and the line land where they should")
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
