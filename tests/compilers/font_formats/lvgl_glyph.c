/* Finds a glyph of an LVGL C font through its character maps as LVGL's
   documentation describes them, and prints its descriptor and bitmap:
   "U+XXXX adv_w box_w box_h ofs_x ofs_y" and its pixels' levels, row by row.
   A compressed bitmap (bitmap_format 1 or 2) is decoded by the rules LVGL
   documents for lv_font_fmt_txt's run-length code (see expand_glyph). */
#include <stdio.h>
#include <stdlib.h>

#include "lvgl.h"

LV_FONT_DECLARE(FONT_NAME)

bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *font, lv_font_glyph_dsc_t *dsc_out,
                                   uint32_t unicode_letter, uint32_t unicode_letter_next) {
    (void)font, (void)dsc_out, (void)unicode_letter, (void)unicode_letter_next;
    return false;
}
#if LVGL_VERSION_MAJOR >= 9
const void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *g_dsc, void *draw_buf) {
    (void)g_dsc, (void)draw_buf;
    return NULL;
}
#else
const uint8_t *lv_font_get_bitmap_fmt_txt(const lv_font_t *font, uint32_t letter) {
    (void)font, (void)letter;
    return NULL;
}
#endif

/* The next `count` bits of `in` from bit *at on, most significant first. */
static unsigned take_bits(const uint8_t *in, unsigned long *at, unsigned count) {
    unsigned value = 0;
    while (count-- > 0) {
        value = value << 1 | ((in[*at / 8] >> (7 - *at % 8)) & 1u);
        ++*at;
    }
    return value;
}

/* LVGL's run-length code, one glyph from its first byte on. The decoder is
   in one of three states. Reading a value (bpp bits): a value equal to the
   one read before it (not the glyph's first) switches to "repeating". While
   repeating, each pixel costs one bit: 1 gives the repeated value again, 0
   ends the run and a fresh value (bpp bits) is read for this pixel; the
   eleventh 1 in a row is followed by a 6-bit count: 0 ends the run there with
   a fresh value for this pixel, else this pixel and count - 1 more repeat the
   value ("counting") before a fresh value is read. With bitmap_format 1 each
   decoded row is then XORed with the decoded row above it. */
static void expand_glyph(const uint8_t *in, unsigned width, unsigned height, unsigned bpp,
                         int xor_rows, uint8_t *levels) {
    enum { READING, REPEATING, COUNTING } state = READING;
    unsigned long at = 0;
    unsigned previous = 0, ones = 0, left = 0, k;
    for (k = 0; k < width * height; k++) {
        unsigned level;
        if (state == READING) {
            level = take_bits(in, &at, bpp);
            if (k > 0 && level == previous) {
                state = REPEATING;
                ones = 0;
            }
            previous = level;
        } else if (state == REPEATING) {
            if (take_bits(in, &at, 1) == 0) {
                level = previous = take_bits(in, &at, bpp);
                state = READING;
            } else if (++ones < 11) {
                level = previous;
            } else if ((left = take_bits(in, &at, 6)) == 0) {
                level = previous = take_bits(in, &at, bpp);
                state = READING;
            } else {
                level = previous;
                state = COUNTING;
            }
        } else {
            if (--left == 0) {
                level = previous = take_bits(in, &at, bpp);
                state = READING;
            } else {
                level = previous;
            }
        }
        levels[k] = (uint8_t)level;
        if (xor_rows && k >= width) levels[k] ^= levels[k - width];
    }
}

static uint32_t glyph_id(const lv_font_fmt_txt_dsc_t *dsc, uint32_t code) {
    unsigned k;
    for (k = 0; k < dsc->cmap_num; k++) {
        const lv_font_fmt_txt_cmap_t *cmap = &dsc->cmaps[k];
        uint32_t offset = code - cmap->range_start;
        unsigned i;
        if (code < cmap->range_start || offset >= cmap->range_length) continue;
        if (cmap->type == LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY) return cmap->glyph_id_start + offset;
        if (cmap->type == LV_FONT_FMT_TXT_CMAP_SPARSE_TINY) {
            for (i = 0; i < cmap->list_length; i++) {
                if (cmap->unicode_list[i] == offset) return cmap->glyph_id_start + i;
            }
        }
    }
    return 0;
}

int main(int argc, char **argv) {
    const lv_font_fmt_txt_dsc_t *dsc = FONT_NAME.dsc;
    int a;
    printf("line %d base %d bpp %d\n", (int)FONT_NAME.line_height, (int)FONT_NAME.base_line,
           (int)dsc->bpp);
    for (a = 1; a < argc; a++) {
        uint32_t code = (uint32_t)strtoul(argv[a], NULL, 16);
        uint32_t id = glyph_id(dsc, code);
        const lv_font_fmt_txt_glyph_dsc_t *g = &dsc->glyph_dsc[id];
        unsigned bit = g->bitmap_index * 8u, x, y;
        static uint8_t expanded[255 * 255];
        if (id == 0) {
            printf("U+%04X none\n", (unsigned)code);
            continue;
        }
        printf("U+%04X %u %u %u %d %d\n", (unsigned)code, (unsigned)g->adv_w, (unsigned)g->box_w,
               (unsigned)g->box_h, (int)g->ofs_x, (int)g->ofs_y);
        if (dsc->bitmap_format != 0) {
            expand_glyph(dsc->glyph_bitmap + g->bitmap_index, g->box_w, g->box_h, dsc->bpp,
                         dsc->bitmap_format == 1, expanded);
        }
        for (y = 0; y < g->box_h; y++) {
            for (x = 0; x < g->box_w; x++) {
                unsigned level = 0, b;
                if (dsc->bitmap_format != 0) {
                    level = expanded[y * g->box_w + x];
                } else {
                    for (b = 0; b < dsc->bpp; b++, bit++) {
                        level = level << 1 | ((dsc->glyph_bitmap[bit / 8] >> (7 - bit % 8)) & 1u);
                    }
                }
                printf("%x", level);
            }
            printf("\n");
        }
    }
    return 0;
}
