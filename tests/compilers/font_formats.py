"""The font formats compiled and drawn by programs of their own.

u8g2: the font compiles with gcc, arm-none-eabi-gcc and avr-gcc (in flash
there), and a decoder that follows u8g2's documented format draws a UTF-8
menu line with it pixel for pixel as the BDF of the same glyphs has it.
LVGL: the C font compiles for LVGL 8 and 9 with gcc and arm-none-eabi-gcc
against a declaration-compatible header, and a program that finds glyphs
through its character maps prints each glyph's box, offsets and pixels as
the BDF of the same glyphs has them. Compressed fonts (--lvgl-compress, and
lv_font_conv's by default), drawn by that program's decoder written from
LVGL's documented rules, print as their uncompressed fonts do, and stop the
compiler unless LV_USE_FONT_COMPRESSED is set. A font whose bitmap passes 1 MB stops
the compiler unless LV_FONT_FMT_TXT_LARGE is set, and with it its last
glyphs, beyond 1 MB, are found and drawn as the BDF has them.

Usage: font_formats.py DOTMOLD_CLI
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "font_formats")
MENU = "Setup OK 温度：25℃ 设置"
ZEN_HEI = "WenQuanYi Zen Hei"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
failures = []


def run(arguments, **kwargs):
    result = subprocess.run(arguments, capture_output=True, **kwargs)
    if result.returncode != 0:
        raise SystemExit("%s failed: %s" % (" ".join(arguments), result.stderr.decode()))
    return result.stdout


def check(condition, message):
    if not condition:
        failures.append(message)


def bdf_glyphs(text):
    """code -> (advance, width, height, left, bottom, rows of '#' and '.')."""
    glyphs = {}
    lines = iter(text.splitlines())
    for line in lines:
        if not line.startswith("STARTCHAR"):
            continue
        code = advance = None
        for line in lines:
            words = line.split()
            if words[0] == "ENCODING":
                code = int(words[1])
            elif words[0] == "DWIDTH":
                advance = int(words[1])
            elif words[0] == "BBX":
                width, height, left, bottom = (int(w) for w in words[1:5])
            elif words[0] == "BITMAP":
                rows = []
                for _ in range(height):
                    bits = bin(int(next(lines), 16))[2:].zfill(((width + 7) // 8) * 8)
                    rows.append("".join("#" if b == "1" else "." for b in bits[:width]))
                glyphs[code] = (advance, width, height, left, bottom, rows)
                break
    return glyphs


def draw_line(glyphs, text, width=160, height=24, baseline=18):
    canvas = [["."] * width for _ in range(height)]
    x = 0
    for character in text:
        advance, w, h, left, bottom, rows = glyphs[ord(character)]
        for y, row in enumerate(rows):
            for column, pixel in enumerate(row):
                cx, cy = x + left + column, baseline - bottom - h + y
                if pixel == "#" and 0 <= cx < width and 0 <= cy < height:
                    canvas[cy][cx] = "#"
        x += advance
    return "\n".join("".join(row) for row in canvas) + "\n"


def u8g2(cli, work):
    font = os.path.join(work, "menu_font.h")
    with open(font, "wb") as out:
        out.write(run([cli, "glyphs", "--format", "u8g2", "--name", "menu_font", "--font",
                       ZEN_HEI, "--size", "16", MENU]))
    program = os.path.join(work, "u8g2_line")
    run(["gcc", "-std=c99", "-Wall", "-Wextra", "-Werror", "-I", work,
         '-DFONT_HEADER="menu_font.h"', "-DFONT_NAME=menu_font",
         os.path.join(HERE, "u8g2_line.c"), "-o", program])
    drawn = run([program, MENU]).decode()
    bdf = run([cli, "glyphs", "--format", "bdf", "--font", ZEN_HEI, "--size", "16", MENU]).decode()
    expected = draw_line(bdf_glyphs(bdf), MENU)
    check(drawn == expected, "u8g2: the line drawn from the font differs from the BDF's:\n"
          + drawn + "\nexpected:\n" + expected)
    check(drawn.count("#") > 200, "u8g2: the line has almost no ink:\n" + drawn)
    source = os.path.join(work, "menu_font.c")
    with open(font, "rb") as header, open(source, "wb") as out:
        out.write(header.read())
    run(["arm-none-eabi-gcc", "-mcpu=cortex-m3", "-mthumb", "-Os", "-Wall", "-Wextra", "-Werror",
         "-c", source, "-o", os.path.join(work, "menu_font_arm.o")])
    avr = os.path.join(work, "menu_font_avr.o")
    run(["avr-gcc", "-mmcu=atmega328p", "-Os", "-Wall", "-Wextra", "-Werror", "-c", source,
         "-o", avr])
    sections = run(["avr-objdump", "-h", avr]).decode()
    check(".progmem.menu_font" in sections, "u8g2: on AVR the font is not in flash:\n" + sections)


def lvgl(cli, work):
    text = "Setup OK g(25)"
    bdf = bdf_glyphs(run([cli, "glyphs", "--format", "bdf", "--font", DEJAVU, "--size", "16",
                          text]).decode())
    codes = sorted(set(ord(c) for c in text))
    for version in ("8", "9"):
        source = os.path.join(work, "lv_font_ui_%s.c" % version)
        with open(source, "wb") as out:
            out.write(run([cli, "glyphs", "--format", "lvgl", "--lvgl", version, "--name",
                           "lv_font_ui", "--font", DEJAVU, "--size", "16", text]))
        flags = ["-std=c99", "-Wall", "-Wextra", "-Werror", "-DLV_LVGL_H_INCLUDE_SIMPLE",
                 "-DLVGL_VERSION_MAJOR=" + version, "-I", HERE]
        program = os.path.join(work, "lvgl_glyph_" + version)
        run(["gcc"] + flags + ["-DFONT_NAME=lv_font_ui", os.path.join(HERE, "lvgl_glyph.c"),
                               source, "-o", program])
        run(["arm-none-eabi-gcc", "-mcpu=cortex-m4", "-mthumb", "-Os"] + flags +
            ["-c", source, "-o", os.path.join(work, "lv_font_ui_%s.o" % version)])
        printed = run([program] + ["%X" % c for c in codes]).decode().splitlines()
        lines = iter(printed[1:])
        for code in codes:
            words = next(lines).split()
            advance, width, height, left, bottom, rows = bdf[code]
            check(words[2:] == [str(width), str(height), str(left), str(bottom)],
                  "LVGL %s U+%04X: box and offsets %s, the BDF's %s" %
                  (version, code, words[2:], [width, height, left, bottom]))
            check(abs(int(words[1]) - 16 * advance) < 16,
                  "LVGL %s U+%04X: adv_w %s against the BDF's advance %d" %
                  (version, code, words[1], advance))
            pixels = ["".join("#" if p == "1" else "." for p in next(lines)) for _ in range(height)]
            check(pixels == rows, "LVGL %s U+%04X: pixels %s, the BDF's %s" %
                  (version, code, pixels, rows))


def printed_glyphs(source, name, version, work, text, extra_flags=()):
    """What lvgl_glyph.c prints of the text's characters in the font."""
    program = os.path.join(work, "lvgl_glyph_" + os.path.basename(source))
    flags = ["-std=c99", "-Wall", "-Wextra", "-Werror", "-DLV_LVGL_H_INCLUDE_SIMPLE",
             "-DLVGL_VERSION_MAJOR=" + version, "-I", HERE, "-DFONT_NAME=" + name]
    run(["gcc"] + flags + list(extra_flags) + [os.path.join(HERE, "lvgl_glyph.c"), source,
                                               "-o", program])
    return run([program] + ["%X" % c for c in sorted(set(ord(c) for c in text))]).decode()


def bitmap_bytes(source):
    with open(source) as text:
        body = text.read().split("glyph_bitmap[] = {")[1].split("};")[0]
    return len(re.findall(r"0x[0-9A-Fa-f]+", re.sub(r"/\*.*?\*/", "", body, flags=re.S)))


def lvgl_compressed(cli, work):
    text = "Setup OK g(25) 温度"
    font = ["--font", "/usr/share/fonts/opentype/unifont/unifont.otf", "--size", "16"]
    cases = [("9", "2", "rle"), ("9", "4", "rle"), ("9", "4", "rle-no-prefilter"),
             ("8", "4", "rle"), ("8", "8", "rle"), ("8", "2", "rle-no-prefilter")]
    for version, bpp, compress in cases:
        what = "LVGL %s, %s bpp, %s" % (version, bpp, compress)
        common = ["glyphs", "--format", "lvgl", "--lvgl", version, "--bpp", bpp, "--name",
                  "lv_font_z"] + font + [text]
        raw = os.path.join(work, "lv_font_raw.c")
        with open(raw, "wb") as out:
            out.write(run([cli] + common))
        packed = os.path.join(work, "lv_font_z.c")
        with open(packed, "wb") as out:
            out.write(run([cli] + common + ["--lvgl-compress", compress]))
        expected = printed_glyphs(raw, "lv_font_z", version, work, text)
        drawn = printed_glyphs(packed, "lv_font_z", version, work, text,
                               ["-DLV_USE_FONT_COMPRESSED=1"])
        check(drawn == expected, "%s: the compressed font draws\n%s\nthe raw one\n%s" %
              (what, drawn, expected))
        check(sum(c not in "0\n" for c in drawn) > 100, "%s: almost no ink:\n%s" % (what, drawn))
        check(bitmap_bytes(packed) < bitmap_bytes(raw),
              "%s: the compressed bitmap is not smaller" % what)
    # The last font is for LVGL 8.
    refused = subprocess.run(["gcc", "-std=c99", "-DLV_LVGL_H_INCLUDE_SIMPLE",
                              "-DLVGL_VERSION_MAJOR=8", "-I", HERE, "-c",
                              packed, "-o", os.path.join(work, "z.o")], capture_output=True)
    said = refused.stderr.decode()
    check(refused.returncode != 0 and "set LV_USE_FONT_COMPRESSED to 1 in lv_conf.h" in said,
          "LVGL compressed: without LV_USE_FONT_COMPRESSED the font compiled, or said: " + said)
    run(["arm-none-eabi-gcc", "-mcpu=cortex-m4", "-mthumb", "-Os", "-std=c99", "-Wall", "-Wextra",
         "-Werror", "-DLV_LVGL_H_INCLUDE_SIMPLE", "-DLVGL_VERSION_MAJOR=8",
         "-DLV_USE_FONT_COMPRESSED=1", "-I", HERE, "-c",
         packed, "-o", os.path.join(work, "z_arm.o")])
    # lv_font_conv's own compressed fonts, drawn by the same decoder.
    peer = os.path.join(os.path.dirname(HERE), "..", "peers", "node_modules", ".bin",
                        "lv_font_conv")
    for bpp, extra in (("4", []), ("2", ["--no-prefilter"])):
        outputs = {}
        for kind, flags in (("z", extra), ("raw", ["--no-compress"])):
            outputs[kind] = os.path.join(work, "lv_font_peer_%s.c" % kind)
            run([peer, "--font", font[1], "--size", "16", "--bpp", bpp, "--symbols", text,
                 "--format", "lvgl", "--no-kerning", "--autohint-off", "--lv-font-name",
                 "lv_font_peer", "-o", outputs[kind]] + flags)
        drawn = printed_glyphs(outputs["z"], "lv_font_peer", "9", work, text)
        expected = printed_glyphs(outputs["raw"], "lv_font_peer", "9", work, text)
        with open(outputs["z"]) as source:
            format_line = ".bitmap_format = %d," % (2 if extra else 1)
            check(format_line in source.read(), "lv_font_conv %s bpp: no %s" % (bpp, format_line))
        check(drawn == expected, "lv_font_conv %s bpp: its compressed font draws\n%s\nits raw "
              "one\n%s" % (bpp, drawn, expected))


def gb2312_hanzi(count):
    """The first `count` hanzi of GB2312, in code order."""
    text = ""
    for first in range(0xB0, 0xF8):
        for second in range(0xA1, 0xFF):
            try:
                text += bytes([first, second]).decode("gb2312")
            except UnicodeDecodeError:
                continue
            if len(text) == count:
                return text
    return text


def lvgl_large(cli, work):
    # 2,400 hanzi at 64 pixels, one bit a pixel: about 1.2 MB of bitmap.
    text = gb2312_hanzi(2400)
    input_file = os.path.join(work, "large.txt")
    with open(input_file, "w", encoding="utf-8") as out:
        out.write(text)
    common = ["--font", ZEN_HEI, "--size", "64", "--input-file", input_file]
    source = os.path.join(work, "lv_font_large.c")
    with open(source, "wb") as out:
        out.write(run([cli, "glyphs", "--format", "lvgl", "--name", "lv_font_large"] + common))
    flags = ["-std=c99", "-Wall", "-Wextra", "-Werror", "-DLV_LVGL_H_INCLUDE_SIMPLE",
             "-DLVGL_VERSION_MAJOR=9", "-I", HERE, "-DFONT_NAME=lv_font_large",
             os.path.join(HERE, "lvgl_glyph.c"), source]
    program = os.path.join(work, "lvgl_large")
    refused = subprocess.run(["gcc"] + flags + ["-o", program], capture_output=True)
    said = refused.stderr.decode()
    check(refused.returncode != 0 and "set LV_FONT_FMT_TXT_LARGE to 1 in lv_conf.h" in said,
          "LVGL large: without LV_FONT_FMT_TXT_LARGE the font compiled, or said: " + said)
    run(["gcc", "-DLV_FONT_FMT_TXT_LARGE=1"] + flags + ["-o", program])
    binary = os.path.join(work, "lv_font_large.bin")
    noted = subprocess.run([cli, "glyphs", "--format", "lvgl-bin", "--output", binary] + common,
                           capture_output=True)
    check(noted.returncode == 0 and os.path.getsize(binary) > 1 << 20
          and b"LV_FONT_FMT_TXT_LARGE set to 1" in noted.stderr,
          "LVGL large: the binary font over 1 MB was not written with a note: %r" % noted.stderr)
    last = sorted(set(ord(c) for c in text))[-3:]
    bdf = bdf_glyphs(run([cli, "glyphs", "--format", "bdf"] + common).decode())
    printed = run([program] + ["%X" % c for c in last]).decode().splitlines()
    lines = iter(printed[1:])
    for code in last:
        words = next(lines).split()
        advance, width, height, left, bottom, rows = bdf[code]
        check(words[2:] == [str(width), str(height), str(left), str(bottom)],
              "LVGL large U+%04X: box and offsets %s, the BDF's %s" %
              (code, words[2:], [width, height, left, bottom]))
        pixels = ["".join("#" if p == "1" else "." for p in next(lines)) for _ in range(height)]
        check(pixels == rows, "LVGL large U+%04X: pixels differ from the BDF's" % code)


def main():
    cli = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        u8g2(cli, work)
        lvgl(cli, work)
        lvgl_compressed(cli, work)
        lvgl_large(cli, work)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
