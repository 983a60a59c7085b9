/* Finds a glyph of an LVGL C font through its character maps as LVGL's
   documentation describes them, and prints its descriptor and bitmap:
   "U+XXXX adv_w box_w box_h ofs_x ofs_y" and its pixels' levels, row by row. */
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
        if (id == 0) {
            printf("U+%04X none\n", (unsigned)code);
            continue;
        }
        printf("U+%04X %u %u %u %d %d\n", (unsigned)code, (unsigned)g->adv_w, (unsigned)g->box_w,
               (unsigned)g->box_h, (int)g->ofs_x, (int)g->ofs_y);
        for (y = 0; y < g->box_h; y++) {
            for (x = 0; x < g->box_w; x++) {
                unsigned level = 0, b;
                for (b = 0; b < dsc->bpp; b++, bit++) {
                    level = level << 1 | ((dsc->glyph_bitmap[bit / 8] >> (7 - bit % 8)) & 1u);
                }
                printf("%x", level);
            }
            printf("\n");
        }
    }
    return 0;
}
