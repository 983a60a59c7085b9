/* A tiny page-buffer renderer: the subset font of dotmold.toml, Chinese 16
 * columns wide and ASCII 8 beside it, in the SSD1306's page layout, so a glyph's
 * bytes go into the buffer as they are: the upper page's columns, then the
 * lower's. The generated code steps through the UTF-8 text and gives each
 * glyph's width. */
#include "page_buffer.h"

#include "menu_font.h"

uint8_t page_buffer[SCREEN_PAGES * SCREEN_WIDTH];

void page_buffer_clear(void)
{
    unsigned i;
    for (i = 0; i < sizeof page_buffer; ++i) {
        page_buffer[i] = 0;
    }
}

/* The first `width` columns of a glyph record `stride` columns wide and two
 * pages high, upper page first. */
static void put_glyph(int x, int page, const uint8_t *glyph, int width, int stride)
{
    int half;
    int column;
    for (half = 0; half < 2; ++half) {
        for (column = 0; column < width; ++column) {
            if (x + column < SCREEN_WIDTH && page + half < SCREEN_PAGES) {
                page_buffer[(page + half) * SCREEN_WIDTH + x + column] =
                    glyph[half * stride + column];
            }
        }
    }
}

static void put_box(int x, int page)
{
    static const uint8_t box[32] = {
        0xFF, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF,
        0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
        0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0xFF,
    };
    put_glyph(x, page, box, 16, 16);
}

int page_buffer_text(int x, int page, const char *utf8)
{
    uint16_t code;
    while ((code = menu_font_next_code(&utf8)) != 0) {
        const uint8_t *glyph = menu_font_find_glyph(code);
        if (glyph != 0) {
            int width = menu_font_glyph_width(code);
            put_glyph(x, page, glyph, width, MENU_FONT_GLYPH_WIDTH);
            x += width;
        } else {
            put_box(x, page); /* a character the font does not hold */
            x += 16;
        }
    }
    return x;
}

void page_buffer_invert_line(int x, int page)
{
    int half;
    for (half = 0; half < 2 && page + half < SCREEN_PAGES; ++half) {
        int column;
        for (column = x; column < SCREEN_WIDTH; ++column) {
            page_buffer[(page + half) * SCREEN_WIDTH + column] ^= 0xFF;
        }
    }
}
