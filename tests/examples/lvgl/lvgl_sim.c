/* A stand-in for LVGL's labels on a 160x80 screen: each label keeps its font,
   text and place; lvgl_sim_print() draws them as LVGL's documentation places a
   label's glyphs (the line's top at the label's y, the baseline base_line rows
   above the line's bottom, each glyph's box ofs_x right of the pen and its
   bottom ofs_y above the baseline, the pen moved on by adv_w / 16 rounded) and
   prints each pixel's level in hex, '.' for 0, 80 lines of 160. Glyphs are
   found through the font's character maps as lv_font_fmt_txt documents them. */
#include <stdio.h>
#include <string.h>

#include "lvgl.h"

#define WIDTH 160
#define HEIGHT 80
#define MOST_LABELS 8

struct _lv_obj_t {
    const lv_font_t *font;
    const char *text;
    int32_t x;
    int32_t y;
};

static struct _lv_obj_t screen;
static struct _lv_obj_t labels[MOST_LABELS];
static unsigned label_count;
static unsigned char canvas[HEIGHT][WIDTH];

bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *font, lv_font_glyph_dsc_t *dsc_out,
                                   uint32_t unicode_letter, uint32_t unicode_letter_next) {
    (void)font, (void)dsc_out, (void)unicode_letter, (void)unicode_letter_next;
    return false;
}

const void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *g_dsc, void *draw_buf) {
    (void)g_dsc, (void)draw_buf;
    return NULL;
}

lv_obj_t *lv_screen_active(void) { return &screen; }

lv_obj_t *lv_label_create(lv_obj_t *parent) {
    (void)parent;
    if (label_count == MOST_LABELS) return &screen;
    return &labels[label_count++];
}

void lv_label_set_text(lv_obj_t *obj, const char *text) { obj->text = text; }

void lv_obj_set_pos(lv_obj_t *obj, int32_t x, int32_t y) {
    obj->x = x;
    obj->y = y;
}

void lv_obj_set_style_text_font(lv_obj_t *obj, const lv_font_t *value,
                                lv_style_selector_t selector) {
    (void)selector;
    obj->font = value;
}

static uint32_t glyph_id(const lv_font_fmt_txt_dsc_t *dsc, uint32_t code) {
    unsigned k, i;
    for (k = 0; k < dsc->cmap_num; k++) {
        const lv_font_fmt_txt_cmap_t *cmap = &dsc->cmaps[k];
        uint32_t offset = code - cmap->range_start;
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

static uint32_t next_code(const unsigned char **text) {
    const unsigned char *s = *text;
    uint32_t code;
    if (s[0] < 0x80) {
        code = s[0];
        *text += 1;
    } else if (s[0] < 0xE0) {
        code = (uint32_t)(s[0] & 0x1F) << 6 | (s[1] & 0x3F);
        *text += 2;
    } else {
        code = (uint32_t)(s[0] & 0x0F) << 12 | (uint32_t)(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
        *text += 3;
    }
    return code;
}

static void draw_label(const struct _lv_obj_t *label) {
    const lv_font_fmt_txt_dsc_t *dsc = label->font->dsc;
    const unsigned char *text = (const unsigned char *)label->text;
    int32_t pen = label->x;
    int32_t baseline = label->y + label->font->line_height - label->font->base_line;
    while (*text) {
        uint32_t code = next_code(&text);
        uint32_t id = glyph_id(dsc, code);
        const lv_font_fmt_txt_glyph_dsc_t *g = &dsc->glyph_dsc[id];
        unsigned bit = g->bitmap_index * 8u, x, y, b;
        if (id == 0) {
            fprintf(stderr, "no glyph of U+%04X\n", (unsigned)code);
            continue;
        }
        for (y = 0; y < g->box_h; y++) {
            for (x = 0; x < g->box_w; x++) {
                unsigned level = 0;
                int32_t column = pen + g->ofs_x + (int32_t)x;
                int32_t row = baseline - g->ofs_y - (int32_t)g->box_h + (int32_t)y;
                for (b = 0; b < dsc->bpp; b++, bit++) {
                    level = level << 1 | ((dsc->glyph_bitmap[bit / 8] >> (7 - bit % 8)) & 1u);
                }
                if (level && column >= 0 && column < WIDTH && row >= 0 && row < HEIGHT) {
                    canvas[row][column] = (unsigned char)level;
                }
            }
        }
        pen += (int32_t)((g->adv_w + 8) / 16);
    }
}

void lvgl_sim_print(void) {
    unsigned k, x, y;
    memset(canvas, 0, sizeof canvas);
    for (k = 0; k < label_count; k++) draw_label(&labels[k]);
    for (y = 0; y < HEIGHT; y++) {
        for (x = 0; x < WIDTH; x++) putchar(canvas[y][x] ? "0123456789abcdef"[canvas[y][x] & 15] : '.');
        putchar('\n');
    }
}
