#!/usr/bin/env python3
"""An 8051 program, built by SDCC with a GB_16 table that dotmold-cli wrote in the
sdcc style, runs in the s51 simulator: it looks three characters up by their
GB2312 codes (in another order than the table's, and one code the table lacks)
and prints each glyph's rows on the simulated serial port. The pixels printed
must be the hand-drawn fixture glyphs.

Usage: s51_lookup.py DOTMOLD_CLI
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compile_matrix as cm  # noqa: E402
import glyph_fixtures as fx  # noqa: E402
import s51_run  # noqa: E402

# Reads the table as column-lsb: pixel (x, y) is bit y%8 of byte (y/8)*16 + x.
PROGRAM = r"""
#include <8052.h>
#include "glyphs.h"

static unsigned char __xdata * volatile sif;

static __code const unsigned char wanted[4][2] = {
    {0xD1, 0xBE}, /* 丫 */
    {0xD6, 0xD0}, /* 中 */
    {0xB0, 0xA1}, /* 啊, not in the table */
    {0xCE, 0xC4}, /* 文 */
};

static void put(char c)
{
    SBUF = c;
    while (!TI)
        ;
    TI = 0;
}

static __code const typFNT_GB16 *find(unsigned char high, unsigned char low)
{
    unsigned char i;
    for (i = 0; i < sizeof GB_16 / sizeof GB_16[0]; ++i) {
        if (GB_16[i].Index[0] == high && GB_16[i].Index[1] == low) return &GB_16[i];
    }
    return 0;
}

void main(void)
{
    unsigned char k, x, y;
    __code const typFNT_GB16 *entry;
    SCON = 0x50;  /* mode 1, 8 bits */
    TMOD = 0x20;  /* timer 1 reloads */
    TH1 = 0xFF;
    PCON |= 0x80;
    TR1 = 1;
    TI = 0;
    for (k = 0; k < 4; ++k) {
        entry = find(wanted[k][0], wanted[k][1]);
        if (!entry) {
            put('?');
            put('\n');
            continue;
        }
        for (y = 0; y < 16; ++y) {
            for (x = 0; x < 16; ++x) {
                put((entry->Msk[(y >> 3) * 16 + x] >> (y & 7)) & 1 ? '#' : '.');
            }
            put('\n');
        }
    }
    sif = (unsigned char __xdata *)0xFFFF;
    *sif = 's'; /* stops the simulator */
    for (;;)
        ;
}
"""


def main():
    cm.CLI = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="dotmold-s51-")
    try:
        cm.FONTS = os.path.join(root, "fonts")
        os.mkdir(cm.FONTS)
        fx.write_fonts(cm.FONTS)
        cm.generate(root, "struct", "column-lsb", "sdcc", ["--header", "glyphs.h"], "glyphs.c")
        with open(os.path.join(root, "lookup.c"), "w", encoding="utf-8") as f:
            f.write(PROGRAM)
        cm.run(["sdcc", "-mmcs51", "-c", "glyphs.c"], root)
        cm.run(["sdcc", "-mmcs51", "-c", "lookup.c"], root)
        cm.run(["sdcc", "-mmcs51", "lookup.rel", "glyphs.rel", "-o", "lookup.ihx"], root)
        printed = s51_run.run_s51("lookup.ihx", "serial.txt", root)
        expected = "".join(row + "\n" for row in fx.YA + fx.ZHONG) + "?\n" + \
            "".join(row + "\n" for row in fx.WEN)
        if printed != expected:
            print("FAIL: the 8051 printed\n" + printed + "\nnot\n" + expected)
            return 1
        print("ok   丫, 中 and a missing code looked up by GB2312 code in s51, then 文")
        return 0
    except (cm.Failure, s51_run.Failure) as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
