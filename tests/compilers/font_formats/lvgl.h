/* The declarations an LVGL C font uses, written for the tests from LVGL's
   documentation of its font interface (lv_font_t, the lv_font_fmt_txt
   descriptors): a font that compiles against these compiles against LVGL's
   own. LVGL_VERSION_MAJOR (8 or 9) is given by the compiler's -D. */
#ifndef TEST_LVGL_H
#define TEST_LVGL_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifndef LVGL_VERSION_MAJOR
/* Without a -D the LVGL 9 declarations apply. */
#define LVGL_VERSION_MAJOR 9
#endif
#define LVGL_VERSION_MINOR 0
#define LVGL_VERSION_PATCH 0
/* The major version must be equal, not just reached: with 9.0.0 here, (9, 0, 0) holds, while (8,
   0, 0) and (9, 1, 0) do not. */
#define LV_VERSION_CHECK(x, y, z)                                                        \
    (x == LVGL_VERSION_MAJOR && (y < LVGL_VERSION_MINOR ||                               \
                                 (y == LVGL_VERSION_MINOR && z <= LVGL_VERSION_PATCH)))
#define LV_ATTRIBUTE_LARGE_CONST

typedef enum {
    LV_FONT_SUBPX_NONE,
    LV_FONT_SUBPX_HOR,
    LV_FONT_SUBPX_VER,
    LV_FONT_SUBPX_BOTH,
} lv_font_subpx_t;

/* Declared ahead because the font and the glyph description refer to each other. */
struct _lv_font_t;
typedef struct {
    const struct _lv_font_t *resolved_font;
    uint16_t adv_w;
    uint16_t box_w;
    uint16_t box_h;
    int16_t ofs_x;
    int16_t ofs_y;
    uint8_t bpp;
    uint32_t gid;
} lv_font_glyph_dsc_t;

typedef struct _lv_font_t {
    bool (*get_glyph_dsc)(const struct _lv_font_t *, lv_font_glyph_dsc_t *, uint32_t, uint32_t);
#if LVGL_VERSION_MAJOR >= 9
    /* The two versions pass different arguments, so a font built for the wrong one gets a
       mismatched function pointer. An initialiser may name release_glyph only for 9. */
    const void *(*get_glyph_bitmap)(lv_font_glyph_dsc_t *, void *);
    void (*release_glyph)(const struct _lv_font_t *, lv_font_glyph_dsc_t *);
#else
    const uint8_t *(*get_glyph_bitmap)(const struct _lv_font_t *, uint32_t);
#endif
    int32_t line_height;
    int32_t base_line;
    /* Two bits hold the four lv_font_subpx_t values, 0 to 3. */
    uint8_t subpx : 2;
    uint8_t kerning : 1;
    int8_t underline_position;
    int8_t underline_thickness;
    const void *dsc;
    const struct _lv_font_t *fallback;
    void *user_data;
} lv_font_t;

/* lv_conf.h's LV_FONT_FMT_TXT_LARGE chooses 32-bit glyph descriptions. */
#ifndef LV_FONT_FMT_TXT_LARGE
#define LV_FONT_FMT_TXT_LARGE 0
#endif
typedef struct {
#if LV_FONT_FMT_TXT_LARGE == 0
    /* Offsets end at 1048575 bytes and adv_w, in sixteenths of a pixel, at 4095: 12 pixels are
       stored as 192. The large form keeps the member names, so the same initialisers fit both. */
    uint32_t bitmap_index : 20;
    uint32_t adv_w : 12;
    uint8_t box_w;
    uint8_t box_h;
    int8_t ofs_x;
    int8_t ofs_y;
#else
    uint32_t bitmap_index;
    uint32_t adv_w;
    uint16_t box_w;
    uint16_t box_h;
    int16_t ofs_x;
    int16_t ofs_y;
#endif
} lv_font_fmt_txt_glyph_dsc_t;

typedef enum {
    /* Value 0, so a cmap that leaves out its type gets this one. */
    LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL,
    LV_FONT_FMT_TXT_CMAP_SPARSE_FULL,
    LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY,
    LV_FONT_FMT_TXT_CMAP_SPARSE_TINY,
} lv_font_fmt_txt_cmap_type_t;

typedef struct {
    uint32_t range_start;
    uint16_t range_length;
    uint16_t glyph_id_start;
    /* Entries are offsets from range_start: with 0x4E00 there, 0x2D stands for U+4E2D. */
    const uint16_t *unicode_list;
    const void *glyph_id_ofs_list;
    uint16_t list_length;
    lv_font_fmt_txt_cmap_type_t type;
} lv_font_fmt_txt_cmap_t;

#if LVGL_VERSION_MAJOR == 8
typedef struct {
    uint32_t last_letter;
    uint32_t last_glyph_id;
} lv_font_fmt_txt_glyph_cache_t;
#endif

typedef struct {
    const uint8_t *glyph_bitmap;
    const lv_font_fmt_txt_glyph_dsc_t *glyph_dsc;
    const lv_font_fmt_txt_cmap_t *cmaps;
    const void *kern_dsc;
    uint16_t kern_scale;
    /* The four bit fields fill 16 bits; cmap_num allows up to 511 cmaps. */
    uint16_t cmap_num : 9;
    uint16_t bpp : 4;
    uint16_t kern_classes : 1;
    uint16_t bitmap_format : 2;
#if LVGL_VERSION_MAJOR == 8
    /* Not const, since LVGL 8 writes to it during lookups. */
    lv_font_fmt_txt_glyph_cache_t *cache;
#else
    uint8_t stride;
#endif
} lv_font_fmt_txt_dsc_t;

/* The parameters must match get_glyph_dsc in lv_font_t, which fonts point here. */
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *font, lv_font_glyph_dsc_t *dsc_out,
                                   uint32_t unicode_letter, uint32_t unicode_letter_next);
#if LVGL_VERSION_MAJOR >= 9
const void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *g_dsc, void *draw_buf);
#else
const uint8_t *lv_font_get_bitmap_fmt_txt(const lv_font_t *font, uint32_t letter);
#endif

/* Brings its own semicolon. */
#define LV_FONT_DECLARE(font_name) extern const lv_font_t font_name;

/* The few widget calls the LVGL example makes (LVGL 9's names). */
typedef struct _lv_obj_t lv_obj_t;
typedef uint32_t lv_style_selector_t;
lv_obj_t *lv_screen_active(void);
lv_obj_t *lv_label_create(lv_obj_t *parent);
void lv_label_set_text(lv_obj_t *obj, const char *text);
void lv_obj_set_pos(lv_obj_t *obj, int32_t x, int32_t y);
void lv_obj_set_style_text_font(lv_obj_t *obj, const lv_font_t *value,
                                lv_style_selector_t selector);

#endif
