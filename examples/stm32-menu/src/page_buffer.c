/* A tiny page-buffer renderer: the subset font of dotmold.toml for Chinese and
 * the 8x16 ASCII table, both in the SSD1306's page layout, so a glyph's bytes
 * go into the buffer as they are: the upper page's columns, then the lower's. */
#include "page_buffer.h"

#include "ascii_font.h"
#include "menu_font.h"

uint8_t page_buffer[SCREEN_PAGES * SCREEN_WIDTH];

void page_buffer_clear(void)
{
    unsigned i;
    for (i = 0; i < sizeof page_buffer; ++i) {
        page_buffer[i] = 0;
    }
}

/* A glyph width columns wide and two pages high, upper page first. */
static void put_glyph(int x, int page, const uint8_t *glyph, int width)
{
    int half;
    int column;
    for (half = 0; half < 2; ++half) {
        for (column = 0; column < width; ++column) {
            if (x + column < SCREEN_WIDTH && page + half < SCREEN_PAGES) {
                page_buffer[(page + half) * SCREEN_WIDTH + x + column] =
                    glyph[half * width + column];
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
    put_glyph(x, page, box, 16);
}

/* The next code point of UTF-8 text, and how many bytes it took. */
static uint32_t next_code(const unsigned char *s, int *length)
{
    if (s[0] < 0x80) {
        *length = 1;
        return s[0];
    }
    if ((s[0] & 0xE0) == 0xC0 && s[1] != 0) {
        *length = 2;
        return ((uint32_t)(s[0] & 0x1F) << 6) | (s[1] & 0x3F);
    }
    if ((s[0] & 0xF0) == 0xE0 && s[1] != 0 && s[2] != 0) {
        *length = 3;
        return ((uint32_t)(s[0] & 0x0F) << 12) | ((uint32_t)(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    }
    *length = 1; /* not a character the menu uses: drawn as a box */
    return 0xFFFD;
}

int page_buffer_text(int x, int page, const char *utf8)
{
    const unsigned char *s = (const unsigned char *)utf8;
    while (*s != 0) {
        int length;
        uint32_t code = next_code(s, &length);
        s += length;
        if (code >= 0x20 && code < 0x7F) {
            put_glyph(x, page, &ascii_ASC_MSK[(code - 0x20) * 16], 8);
            x += 8;
        } else {
            const uint8_t *glyph = code <= 0xFFFF ? menu_font_find_glyph((uint16_t)code) : 0;
            if (glyph != 0) {
                put_glyph(x, page, glyph, 16);
            } else {
                put_box(x, page);
            }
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
