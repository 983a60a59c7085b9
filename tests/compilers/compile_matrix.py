#!/usr/bin/env python3
"""The compile matrix: the output of every generating command in every source
style, compiled by the compiler the style is for, with no diagnostic at all;
then the bytes the compiler put into the object are read back and decoded in
the order asked for, and must draw the hand-drawn fixture glyphs.

Usage: compile_matrix.py DOTMOLD_CLI
"""

import ast
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import glyph_fixtures as fx  # noqa: E402

CLI = None
FONTS = None

C_WARNINGS = ["-Wall", "-Wextra", "-Werror", "-Wpedantic"]


class Failure(Exception):
    pass


def run(arguments, cwd, expect_quiet=True, stdin=None):
    result = subprocess.run(arguments, cwd=cwd, capture_output=True, input=stdin)
    if result.returncode != 0:
        raise Failure(f"{' '.join(arguments)} failed ({result.returncode}):\n"
                      f"{result.stdout.decode(errors='replace')}"
                      f"{result.stderr.decode(errors='replace')}")
    if expect_quiet and (result.stdout or result.stderr):
        raise Failure(f"{' '.join(arguments)} gave diagnostics:\n"
                      f"{result.stdout.decode(errors='replace')}"
                      f"{result.stderr.decode(errors='replace')}")
    return result


# What each command writes: symbol -> parts, a part being ("code", value) for a
# GB2312 code of two bytes, or ("glyph", drawing, width, height, record bytes).

def chinese_glyph(drawing):
    return ("glyph", drawing, 16, 16, 32)


def ascii_record(k, size):
    if size == "8x16":
        drawing = fx.ASCII16_F if k == fx.F_CODE - 0x20 else fx.blank(8, 16)
    else:
        drawing = (fx.ASCII12_F if k == fx.F_CODE - 0x20 else fx.blank(8, 12)) + fx.blank(8, 4)
    return ("glyph", drawing, 8, 16, 16)


TEXT = "".join(character for character, _, _ in fx.CHINESE)

# The image command's picture: 中 and 丫 side by side, cut into two 16x16 tiles.
SHEET = [left + right for left, right in zip(fx.CHINESE[0][2], fx.CHINESE[2][2])]
# The image command names the named orders by their layouts.
LAYOUT_OF_ORDER = {"row-msb": "rows-msb", "row-lsb": "rows-lsb", "column-lsb": "pages-lsb",
                   "column-msb": "pages-msb"}


def write_png(path, drawing):
    """An 8-bit grey PNG of the drawing: '#' black, '.' white."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\0" + bytes(0 if c == "#" else 255 for c in row) for row in drawing)
    header = struct.pack(">IIBBBBB", len(drawing[0]), len(drawing), 8, 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

COMMANDS = {
    "single": {f"gm{k}": [chinese_glyph(drawing)]
               for k, (_, _, drawing) in enumerate(fx.CHINESE)},
    "struct": {"GB_16": [part for _, code, drawing in fx.CHINESE
                         for part in (("code", code), chinese_glyph(drawing))]},
    "numbered": {"gm1": [("glyph", fx.NUMBERED_7, 8, 16, 16)]},
    "ascii16": {"ASC_MSK": [ascii_record(k, "8x16") for k in range(96)]},
    "ascii12": {"ASC_MSK": [ascii_record(k, "8x12") for k in range(96)]},
    "image": {"gm0": [chinese_glyph(fx.CHINESE[0][2])], "gm1": [chinese_glyph(fx.CHINESE[2][2])]},
    # The engine's glyphs from the same Hzk16 font file, as an HZK image.
    "glyphs": {f"gm{k}": [chinese_glyph(drawing)]
               for k, (_, _, drawing) in enumerate(fx.CHINESE)},
}


def command_arguments(command):
    if command in ("single", "struct"):
        return [command, TEXT]
    if command == "glyphs":
        return [command, "--font", os.path.join(FONTS, "Hzk16.fnb"), TEXT]
    if command == "numbered":
        return [command, "7"]
    if command == "image":
        return [command, "--tiles", "16x16", os.path.join(FONTS, "sheet.png")]
    return [command]


def part_size(part):
    return 2 if part[0] == "code" else part[4]


def symbol_size(parts):
    return sum(part_size(part) for part in parts)


def check_bytes(data, parts, order):
    """The problems found when `data` is read as `parts` in `order`; none when it matches."""
    problems = []
    if len(data) != symbol_size(parts):
        return [f"{len(data)} bytes, not {symbol_size(parts)}"]
    at = 0
    for index, part in enumerate(parts):
        chunk = data[at:at + part_size(part)]
        at += part_size(part)
        if part[0] == "code":
            if chunk != part[1].to_bytes(2, "big"):
                problems.append(f"part {index}: code {chunk.hex()}, not {part[1]:04x}")
            continue
        _, drawing, width, height, _ = part
        drawn = fx.decode(chunk, width, height, order)
        if drawn != drawing:
            problems.append(f"part {index} read as {order} draws\n  " + "\n  ".join(drawn) +
                            "\nnot\n  " + "\n  ".join(drawing))
    return problems


# Running dotmold-cli.

def generate(case_dir, command, order, style, extra=(), output="gen.c"):
    arguments = [CLI, "--dir", FONTS, "--order", order, "--style", style, *extra,
                 *command_arguments(command)]
    result = subprocess.run(arguments, cwd=case_dir, capture_output=True)
    if result.returncode != 0:
        raise Failure(f"dotmold-cli {' '.join(arguments[1:])} failed:\n"
                      f"{result.stderr.decode(errors='replace')}")
    if command != "numbered" and result.stderr:
        raise Failure(f"dotmold-cli wrote to standard error: {result.stderr.decode()}")
    text = result.stdout.decode()
    named = LAYOUT_OF_ORDER[order] if command == "image" else order
    if named not in text:
        raise Failure(f"the {style} source does not name its order {named}:\n{text[:400]}")
    with open(os.path.join(case_dir, output), "wb") as f:
        f.write(result.stdout)
    return text


# Reading symbols back out of objects.

def elf_sections(objcopy, obj, case_dir, symbols, section_prefix):
    found = {}
    for symbol in symbols:
        out = f"{symbol}.bin"
        run([objcopy, "-O", "binary", f"--only-section={section_prefix}{symbol}", obj, out],
            case_dir)
        with open(os.path.join(case_dir, out), "rb") as f:
            found[symbol] = f.read()
    return found


def intel_hex(path):
    memory = {}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line.startswith(":"):
                continue
            record = bytes.fromhex(line[1:])
            count, address, kind = record[0], int.from_bytes(record[1:3], "big"), record[3]
            if kind == 0:
                for i in range(count):
                    memory[address + i] = record[4 + i]
    return memory


def linked_8051_symbols(case_dir, symbols, expected, prefix):
    """Symbol -> bytes from prog.ihx, at the addresses prog.map gives."""
    memory = intel_hex(os.path.join(case_dir, "prog.ihx"))
    with open(os.path.join(case_dir, "prog.map")) as f:
        listing = f.read()
    found = {}
    for symbol in symbols:
        match = re.search(r"C:\s+([0-9A-F]{8})\s+" + re.escape(prefix + symbol) + r"\s", listing)
        if not match:
            raise Failure(f"{prefix}{symbol} is not in the code space of prog.map")
        start = int(match.group(1), 16)
        found[symbol] = bytes(memory.get(start + i, 0)
                              for i in range(symbol_size(expected[symbol])))
    return found


# The toolchains. Each compiles the generated file in case_dir and returns the
# bytes of every symbol of the command.

def gcc_c(case_dir, symbols, expected):
    run(["gcc", "-std=c99", *C_WARNINGS, "-fdata-sections", "-c", "gen.c", "-o", "gen.o"],
        case_dir)
    return elf_sections("objcopy", "gen.o", case_dir, symbols, ".rodata.")


def arm_c(case_dir, symbols, expected):
    run(["arm-none-eabi-gcc", "-mcpu=cortex-m3", "-mthumb", "-std=c99", *C_WARNINGS,
         "-fdata-sections", "-c", "gen.c", "-o", "gen.o"], case_dir)
    return elf_sections("arm-none-eabi-objcopy", "gen.o", case_dir, symbols, ".rodata.")


def dump_program(symbols, header, language):
    """A program that includes the header and prints every symbol's bytes in hex."""
    lines = ["#include <stdio.h>", f'#include "{header}"', "",
             "static void dump(const char *name, const void *data, unsigned long size)",
             "{", "    const unsigned char *p = (const unsigned char *)data;",
             "    unsigned long i;", '    printf("%s ", name);',
             '    for (i = 0; i < size; ++i) printf("%02x", p[i]);', '    printf("\\n");', "}",
             "", "int main(void)", "{"]
    for symbol in symbols:
        lines.append(f'    dump("{symbol}", {symbol}, (unsigned long)sizeof {symbol});')
    lines += ["    return 0;", "}"]
    return "\n".join(lines) + "\n"


def two_units(compiler, language_flags, main_name):
    def toolchain(case_dir, symbols, expected):
        with open(os.path.join(case_dir, main_name), "w") as f:
            f.write(dump_program(symbols, "glyphs.h", language_flags))
        run([compiler, *language_flags, *C_WARNINGS, "-c", "gen.c", "-o", "gen.o"], case_dir)
        run([compiler, *language_flags, *C_WARNINGS, "-c", main_name, "-o", "main.o"],
            case_dir)
        run([compiler, "gen.o", "main.o", "-o", "dump"], case_dir)
        printed = run(["./dump"], case_dir, expect_quiet=False).stdout.decode().split()
        return {printed[i]: bytes.fromhex(printed[i + 1]) for i in range(0, len(printed), 2)}
    return toolchain


def sdcc(case_dir, symbols, expected):
    run(["sdcc", "-mmcs51", "--std-c99", "-c", "gen.c"], case_dir)
    with open(os.path.join(case_dir, "main.c"), "w") as f:
        f.write("void main(void)\n{\n}\n")
    run(["sdcc", "-mmcs51", "-c", "main.c"], case_dir)
    run(["sdcc", "-mmcs51", "main.rel", "gen.rel", "-o", "prog.ihx"], case_dir)
    return linked_8051_symbols(case_dir, symbols, expected, "_")


def avr(compiler, language_flags):
    def toolchain(case_dir, symbols, expected):
        run([compiler, "-mmcu=atmega328p", *language_flags, *C_WARNINGS, "-fdata-sections",
             "-c", "gen.c", "-o", "gen.o"], case_dir)
        return elf_sections("avr-objcopy", "gen.o", case_dir, symbols, ".progmem.data.")
    return toolchain


def python_parser(case_dir, symbols, expected):
    with open(os.path.join(case_dir, "gen.c"), "rb") as f:
        source = f.read()
    tree = ast.parse(source, "gen.py")
    names = {}
    exec(compile(tree, "gen.py", "exec"), {"__builtins__": {}}, names)
    found = {}
    for symbol in symbols:
        value = names[symbol]
        if isinstance(value, tuple):  # the structure table: (code, glyph) pairs
            value = b"".join(code + glyph for code, glyph in value)
        if not isinstance(value, bytes):
            raise Failure(f"{symbol} is a {type(value).__name__}, not bytes")
        found[symbol] = value
    return found


def a51_as_asxxxx(text):
    """The a51 source in the syntax of SDCC's assembler, which is what is installed:
    PUBLIC becomes .globl, the segment lines one .area, DB .db, 0A5H 0xA5."""
    lines = []
    for line in text.splitlines():
        code, _, _ = line.partition(";")
        words = code.split()
        if words[:1] == ["PUBLIC"]:
            lines.append("\t.globl " + words[1])
        elif words[1:2] == ["SEGMENT"] or words[:1] == ["END"]:
            continue
        elif words[:1] == ["RSEG"]:
            lines.append("\t.area CSEG (CODE)")
        elif words[:1] == ["DB"]:
            values = [re.fullmatch(r"0([0-9A-F]{2})H", v).group(1) for v in words[1].split(",")]
            lines.append("\t.db " + ",".join("0x" + v for v in values))
        else:
            lines.append(code.rstrip())
    return "\n".join(lines) + "\n"


def asxxxx(case_dir, symbols, expected):
    with open(os.path.join(case_dir, "gen.c"), encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(case_dir, "gen.asm"), "w") as f:
        f.write(a51_as_asxxxx(text))
    run(["sdas8051", "-plosgff", "gen.asm"], case_dir)
    with open(os.path.join(case_dir, "main.c"), "w") as f:
        f.write("void main(void)\n{\n}\n")
    run(["sdcc", "-mmcs51", "-c", "main.c"], case_dir)
    run(["sdcc", "-mmcs51", "main.rel", "gen.rel", "-o", "prog.ihx"], case_dir)
    return linked_8051_symbols(case_dir, symbols, expected, "")


# The matrix: style -> toolchains, each with the extra options it needs.
TOOLCHAINS = {
    "sdcc": [("sdcc -mmcs51", sdcc, [])],
    "c": [("gcc -std=c99", gcc_c, []),
          ("arm-none-eabi-gcc", arm_c, []),
          ("g++, two units and the header", two_units("g++", ["-x", "c++", "-std=c++17"],
                                                      "main.cpp"), ["--header", "glyphs.h"]),
          ("gcc, two units and the header", two_units("gcc", ["-std=c99"], "main.c"),
           ["--header", "glyphs.h"])],
    "arduino": [("avr-gcc -mmcu=atmega328p", avr("avr-gcc", ["-std=c99"]), []),
                ("avr-g++ -mmcu=atmega328p", avr("avr-g++", ["-x", "c++"]), []),
                ("arm-none-eabi-gcc, no PROGMEM", arm_c, [])],
    "python": [("python parser", python_parser, [])],
    "a51": [("sdas8051", asxxxx, [])],
}


def matrix_cases():
    cases = []
    rotation = 0
    for command in COMMANDS:
        for style, toolchains in TOOLCHAINS.items():
            for label, toolchain, extra in toolchains:
                if command == "numbered":
                    orders = ["column-lsb"]
                elif style == "c" and toolchain is gcc_c:
                    orders = fx.ORDERS  # every order once, through the strictest compiler
                else:
                    orders = [fx.ORDERS[rotation % 4]]
                    rotation += 1
                for order in orders:
                    cases.append((command, style, label, toolchain, extra, order))
    return cases


def run_case(root, index, case):
    command, style, label, toolchain, extra, order = case
    case_dir = os.path.join(root, f"case{index}")
    os.mkdir(case_dir)
    expected = COMMANDS[command]
    generate(case_dir, command, order, style, extra)
    found = toolchain(case_dir, list(expected), expected)
    problems = []
    for symbol, parts in expected.items():
        problems += [f"{symbol}: {p}" for p in check_bytes(found[symbol], parts, order)]
    return found, problems


def wrong_orders_are_caught(found_by_order):
    """The byte check fails for bytes read in any order but the one they were written in."""
    problems = []
    for written, found in found_by_order.items():
        for other in fx.ORDERS:
            if other != written and not check_bytes(found["gm0"], COMMANDS["single"]["gm0"],
                                                    other):
                problems.append(f"single gm0 written as {written} also passes as {other}")
    return problems


def hand_worked_bytes(found):
    """中 in column-lsb, worked out pixel by pixel: (0,0) is bit 0 of byte 0; (9,2) bit 2
    of byte 9; (3,9) bit 1 of byte 16+3; (15,15) bit 7 of byte 16+15."""
    worked = bytearray(32)
    worked[0], worked[9], worked[19], worked[31] = 0x01, 0x04, 0x02, 0x80
    if found["gm0"] != bytes(worked):
        return [f"gm0 in column-lsb is {found['gm0'].hex()}, worked out {bytes(worked).hex()}"]
    return []


def file_local_data(root):
    """--static: the data stays in the file that includes the source."""
    case_dir = os.path.join(root, "static")
    os.mkdir(case_dir)
    generate(case_dir, "single", "row-msb", "c", ["--static"])
    with open(os.path.join(case_dir, "user.c"), "w") as f:
        f.write('#include "gen.c"\n'
                "const uint8_t *glyph(int k);\n"
                "const uint8_t *glyph(int k) { return k == 0 ? gm0 : k == 1 ? gm1 : gm2; }\n")
    run(["gcc", "-std=c99", *C_WARNINGS, "-fdata-sections", "-c", "user.c", "-o", "user.o"],
        case_dir)
    symbols = run(["nm", "user.o"], case_dir, expect_quiet=False).stdout.decode()
    problems = [f"{s} is not file-local: {symbols}" for s in ("gm0", "gm1", "gm2")
                if not re.search(r" r " + s + r"\b", symbols)]
    found = elf_sections("objcopy", "user.o", case_dir, ["gm0"], ".rodata.")
    problems += check_bytes(found["gm0"], COMMANDS["single"]["gm0"], "row-msb")
    return problems


def prefixes_keep_names_apart(root):
    """single and numbered both define gm1; with --name they link into one program."""
    case_dir = os.path.join(root, "names")
    os.mkdir(case_dir)
    generate(case_dir, "single", "row-msb", "c", ["--name", "menu_", "--header", "menu.h"],
             "menu.c")
    generate(case_dir, "numbered", "column-lsb", "c", ["--name", "digit_", "--header",
                                                       "digit.h"], "digit.c")
    with open(os.path.join(case_dir, "main.c"), "w") as f:
        f.write('#include "menu.h"\n#include "digit.h"\n'
                "int main(void) { return menu_gm1[0] + digit_gm1[0]; }\n")
    for source in ("menu.c", "digit.c", "main.c"):
        run(["gcc", "-std=c99", *C_WARNINGS, "-c", source], case_dir)
    run(["gcc", "menu.o", "digit.o", "main.o", "-o", "prog"], case_dir)
    return []


def keil_names_keep_glyph_arrays_apart(root):
    """Two keil files of glyphs define gm0, gm1, ...; with --name they link into one 8051
    program (SDCC), and each symbol holds its own glyphs."""
    case_dir = os.path.join(root, "keil-names")
    os.mkdir(case_dir)
    expected = {}
    for prefix, text in (("menu_", TEXT), ("digit_", TEXT[::-1])):
        result = run([CLI, "--order", "row-msb", "glyphs", "--name", prefix, "--font",
                      os.path.join(FONTS, "Hzk16.fnb"), text], case_dir, expect_quiet=False)
        if result.stderr:
            raise Failure(f"glyphs wrote to standard error: {result.stderr.decode()}")
        with open(os.path.join(case_dir, prefix + "glyphs.c"), "wb") as f:
            # What Keil C51 spells `code`, SDCC spells `__code`.
            f.write(b"typedef unsigned char UBYTE;\n#define code __code\n" + result.stdout)
        drawings = {character: drawing for character, _, drawing in fx.CHINESE}
        for k, character in enumerate(text):
            expected[f"{prefix}gm{k}"] = [chinese_glyph(drawings[character])]
    with open(os.path.join(case_dir, "main.c"), "w") as f:
        f.write("void main(void)\n{\n}\n")
    for source in ("menu_glyphs.c", "digit_glyphs.c", "main.c"):
        run(["sdcc", "-mmcs51", "-c", source], case_dir)
    run(["sdcc", "-mmcs51", "main.rel", "menu_glyphs.rel", "digit_glyphs.rel", "-o",
         "prog.ihx"], case_dir)
    found = linked_8051_symbols(case_dir, list(expected), expected, "_")
    problems = []
    for symbol, parts in expected.items():
        problems += [f"{symbol}: {p}" for p in check_bytes(found[symbol], parts, "row-msb")]
    return problems


def grey_levels(drawing, bpp, low_first):
    """The drawing's rows packed at bpp bits a pixel, '#' the top level, each row ending on
    a whole byte, the first pixel of a byte in its high bits (or its low bits)."""
    top = (1 << bpp) - 1
    packed = bytearray()
    for row in drawing:
        row_bytes = bytearray((len(row) * bpp + 7) // 8)
        for x, pixel in enumerate(row):
            if pixel != "#":
                continue
            bit = x * bpp % 8
            shift = bit if low_first else 8 - bpp - bit
            row_bytes[x * bpp // 8] |= top << shift
        packed += row_bytes
    return bytes(packed)


def grey_arrays_compile(root):
    """glyphs --bpp from the Hzk16 font file: gcc and sdcc compile the arrays with no
    diagnostic, and each symbol holds the drawn glyph's lit pixels at the top level."""
    problems = []
    hzk = os.path.join(FONTS, "Hzk16.fnb")
    for bpp, layout, style, toolchain in ((4, "rows-msb", "c", gcc_c), (2, "rows-lsb", "sdcc", sdcc),
                                          (8, "rows-msb", "sdcc", sdcc)):
        case_dir = os.path.join(root, f"grey{bpp}-{style}")
        os.mkdir(case_dir)
        result = run([CLI, "glyphs", "--font", hzk, "--bpp", str(bpp), "--layout", layout,
                      "--style", style, TEXT], case_dir, expect_quiet=False)
        if result.stderr:
            raise Failure(f"glyphs wrote to standard error: {result.stderr.decode()}")
        with open(os.path.join(case_dir, "gen.c"), "wb") as f:
            f.write(result.stdout)
        symbols = [f"gm{k}" for k in range(len(fx.CHINESE))]
        size = 16 * 16 * bpp // 8
        expected = {symbol: [("glyph", None, 16, 16, size)] for symbol in symbols}
        found = toolchain(case_dir, symbols, expected)
        for k, (character, _, drawing) in enumerate(fx.CHINESE):
            wanted = grey_levels(drawing, bpp, layout == "rows-lsb")
            if found[f"gm{k}"] != wanted:
                problems.append(f"{bpp} bits, {style}: gm{k} ({character}) holds "
                                f"{found[f'gm{k}'][:16].hex()}..., not {wanted[:16].hex()}...")
    return problems


def images_have_symbols_of_their_own(root):
    """--ascii-names: two library images and an ASCII image get distinct objcopy symbols."""
    case_dir = os.path.join(root, "images")
    os.mkdir(case_dir)
    shutil.copytree(FONTS, os.path.join(case_dir, "app"))
    app = os.path.join(case_dir, "app")
    names = []
    problems = []
    for arguments, name in [(["--order", "row-msb", "library"], "hzk16_row-msb.bin"),
                            (["--order", "column-msb", "library"], "hzk16_column-msb.bin"),
                            (["--order", "column-lsb", "--bin", "ascii16"],
                             "ascii8x16_column-lsb.bin")]:
        result = run([CLI, "--dir", app, "--ascii-names", *arguments], case_dir,
                     expect_quiet=False)
        if (app + "/" + name) not in result.stderr.decode():
            problems.append(f"the status lines do not name {name}: {result.stderr.decode()}")
        shutil.copy(os.path.join(app, name), os.path.join(case_dir, name))
        names.append(name)
    objects = []
    for name in names:
        obj = name + ".o"
        run(["objcopy", "-I", "binary", "-O", "elf64-x86-64", "-B", "i386:x86-64", name, obj],
            case_dir)
        objects.append(obj)
    run(["ld", "-r", *objects, "-o", "images.o"], case_dir)
    symbols = run(["nm", "images.o"], case_dir, expect_quiet=False).stdout.decode()
    for wanted in ("_binary_hzk16_row_msb_bin_start", "_binary_hzk16_column_msb_bin_start",
                   "_binary_ascii8x16_column_lsb_bin_start"):
        if wanted not in symbols:
            problems.append(f"{wanted} missing from\n{symbols}")
    # 中's glyph in the column-msb image, at its address.
    with open(os.path.join(case_dir, "hzk16_column-msb.bin"), "rb") as f:
        image = f.read()
    address = (94 * (0xD6 - 0xA1) + (0xD0 - 0xA1)) * 32
    problems += check_bytes(image[address:address + 32], [chinese_glyph(fx.ZHONG)], "column-msb")
    return problems


GFX_HEADER = """/* GFXglyph and GFXfont as Adafruit GFX documents them. */
#include <stdint.h>
typedef struct {
    uint16_t bitmapOffset;
    uint8_t width;
    uint8_t height;
    uint8_t xAdvance;
    int8_t xOffset;
    int8_t yOffset;
} GFXglyph;
typedef struct {
    uint8_t *bitmap;
    GFXglyph *glyph;
    uint16_t first;
    uint16_t last;
    uint8_t yAdvance;
} GFXfont;
"""


def gfx_ink(bitmap, offset, width, height):
    """A GFX glyph's ink box: width x height bits from byte `offset`, row by row,
    most significant bit first, rows not padded."""
    rows = []
    for y in range(height):
        row = ""
        for x in range(width):
            bit = y * width + x
            row += "#" if bitmap[offset + bit // 8] >> (7 - bit % 8) & 1 else "."
        rows.append(row)
    return rows


def gfx_font_compiles_and_holds_the_ink(root):
    """glyphs --format gfx from a hand-drawn BDF font: avr-gcc and avr-g++ compile it
    against GFX's documented structs; the glyph table and bitmap read back out of the
    object give each glyph's ink as drawn, its advance, and one shared baseline."""
    case_dir = os.path.join(root, "gfx")
    os.mkdir(case_dir)
    with open(os.path.join(case_dir, "gfxfont.h"), "w") as f:
        f.write(GFX_HEADER)
    with open(os.path.join(case_dir, "fixture.bdf"), "w") as f:
        f.write(fx.bdf_text(fx.GFX_GLYPHS))
    text = "".join(chr(code) for code, _, _ in fx.GFX_GLYPHS)
    result = run([CLI, "glyphs", "--font", "fixture.bdf", "--size", "8x16", "--proportional",
                  "--format", "gfx", text], case_dir, expect_quiet=False)
    if result.stderr:
        raise Failure(f"glyphs --format gfx wrote to standard error: {result.stderr.decode()}")
    with open(os.path.join(case_dir, "font.c"), "wb") as f:
        f.write(result.stdout)
    # The font's data is file-local: a file that uses the font keeps it.
    with open(os.path.join(case_dir, "user.c"), "w") as f:
        f.write('#include "font.c"\nconst GFXfont *font_in_use(void) { return &Font16px; }\n')
    problems = []
    for compiler, flags in [("avr-gcc", ["-std=c99"]), ("avr-g++", ["-x", "c++"])]:
        run([compiler, "-mmcu=atmega328p", *flags, *C_WARNINGS, "-fdata-sections", "-I.", "-c",
             "user.c", "-o", "font.o"], case_dir)
        # A BDF without a family name: the font is named by its size. C++ gives
        # the file-local arrays' sections their mangled names.
        names = ["Font16pxBitmaps", "Font16pxGlyphs"]
        if compiler.endswith("g++"):
            names = [f"_ZL{len(name)}{name}" for name in names]
        found = elf_sections("avr-objcopy", "font.o", case_dir, names, ".progmem.data.")
        bitmap, table = found[names[0]], found[names[1]]
        codes = [code for code, _, _ in fx.GFX_GLYPHS]
        entries = [table[7 * k:7 * k + 7] for k in range(len(table) // 7)]
        if len(entries) != max(codes) - min(codes) + 1:
            problems.append(f"{compiler}: {len(entries)} glyph entries for codes "
                            f"{min(codes):#x} to {max(codes):#x}")
            continue
        tops = {}
        for code, rows, bottom in fx.GFX_GLYPHS:
            entry = entries[code - min(codes)]
            offset = entry[0] | entry[1] << 8
            width, height, advance = entry[2], entry[3], entry[4]
            x_offset, y_offset = [v - 256 if v > 127 else v for v in entry[5:7]]
            ink = gfx_ink(bitmap, offset, width, height)
            if ink != rows:
                problems.append(f"{compiler}: {chr(code)} holds\n  " + "\n  ".join(ink))
            # The font's own advance (DWIDTH 8) and left bearing (BBX x offset 0).
            if advance != 8 or x_offset != 0:
                problems.append(f"{compiler}: {chr(code)} advances {advance}, offset {x_offset}")
            # The drawing's top row stands len(rows) + bottom rows above the baseline;
            # the cursor's row is the lowest of them, so yOffset is 1 - that.
            tops[code] = y_offset + len(rows) + bottom
        if set(tops.values()) != {1}:
            problems.append(f"{compiler}: the glyphs do not stand on the cursor's row: {tops}")
    problems += gfx_font_links_from_two_files(case_dir)
    return problems


def gfx_font_links_from_two_files(case_dir):
    """Two C files and two C++ files include the one GFX header and link."""
    problems = []
    with open(os.path.join(case_dir, "first.c"), "w") as f:
        f.write('#include "font.h"\nconst GFXfont *first(void) { return &Font16px; }\n')
    with open(os.path.join(case_dir, "main.c"), "w") as f:
        f.write('#include "font.h"\nconst GFXfont *first(void);\n'
                "int main(void) { return first()->yAdvance == Font16px.yAdvance ? 0 : 1; }\n")
    with open(os.path.join(case_dir, "font.h"), "wb") as f:
        with open(os.path.join(case_dir, "font.c"), "rb") as source:
            f.write(source.read())
    for compiler, flags in [("gcc", ["-x", "c", "-std=c99"]), ("g++", ["-x", "c++"])]:
        try:
            run([compiler, *flags, *C_WARNINGS, "-I.", "first.c", "main.c", "-o", "two"],
                case_dir)
            run([os.path.join(case_dir, "two")], case_dir)
        except Failure as failure:
            problems.append(f"{compiler}, two files: {failure}")
    return problems




def main():
    global CLI, FONTS
    CLI = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="dotmold-compilers-")
    try:
        FONTS = os.path.join(root, "fonts")
        os.mkdir(FONTS)
        fx.write_fonts(FONTS)
        write_png(os.path.join(FONTS, "sheet.png"), SHEET)
        cases = matrix_cases()
        failures = 0
        single_gcc = {}
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
            futures = {pool.submit(run_case, root, i, case): case for i, case in enumerate(cases)}
            for future in concurrent.futures.as_completed(futures):
                command, style, label, toolchain, extra, order = futures[future]
                name = f"{command} --style {style} --order {order} ({label})"
                try:
                    found, problems = future.result()
                except Failure as failure:
                    found, problems = None, [str(failure)]
                if command == "single" and toolchain is gcc_c and found:
                    single_gcc[order] = found
                report(name, problems)
                failures += bool(problems)
        checks = [
            ("a wrong order is caught", lambda: wrong_orders_are_caught(single_gcc)),
            ("single in column-lsb gives the bytes worked out by hand",
             lambda: hand_worked_bytes(single_gcc["column-lsb"])),
            ("--static data stays file-local", lambda: file_local_data(root)),
            ("--name keeps single's and numbered's gm1 apart",
             lambda: prefixes_keep_names_apart(root)),
            ("keil glyph arrays with --name link side by side",
             lambda: keil_names_keep_glyph_arrays_apart(root)),
            ("grey glyph arrays compile and hold the drawn glyphs' levels",
             lambda: grey_arrays_compile(root)),
            ("--ascii-names gives every image a symbol of its own",
             lambda: images_have_symbols_of_their_own(root)),
            ("glyphs --format gfx compiles and holds the drawn ink",
             lambda: gfx_font_compiles_and_holds_the_ink(root)),
        ]
        for name, check in checks:
            try:
                problems = check()
            except (Failure, KeyError) as failure:
                problems = [f"{type(failure).__name__}: {failure}"]
            report(name, problems)
            failures += bool(problems)
        print("all passed" if not failures else f"{failures} failed")
        return 1 if failures else 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


def report(name, problems):
    print(("FAIL " if problems else "ok   ") + name)
    for problem in problems:
        print("     " + problem.replace("\n", "\n     "))


if __name__ == "__main__":
    sys.exit(main())
