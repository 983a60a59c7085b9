/* Draws a UTF-8 line with a u8g2 font the way u8g2's font format documents
   it: glyphs found through the header's offsets ('A', 'a') and, above 0xFF,
   the Unicode lookup table; each glyph's bit fields and run-length pairs
   decoded from the least significant bit of each byte; the glyph's box placed
   at x + its x offset, its bottom row y offset rows above the baseline; the
   pen moved on by its advance. Prints the canvas, '#' lit and '.' clear. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include FONT_HEADER

#define WIDTH 160
#define HEIGHT 24
#define BASELINE 18

static char canvas[HEIGHT][WIDTH];

struct bits {
    const uint8_t *data;
    unsigned position;
};

static unsigned get_bits(struct bits *in, unsigned count) {
    unsigned value = 0, i;
    for (i = 0; i < count; i++, in->position++) {
        value |= ((in->data[in->position / 8] >> (in->position % 8)) & 1u) << i;
    }
    return value;
}

static int get_signed(struct bits *in, unsigned count) {
    return (int)get_bits(in, count) - (int)((1u << count) >> 1);
}

static unsigned word_at(const uint8_t *p) { return (unsigned)(p[0] << 8 | p[1]); }

/* The glyph's record after its code and length bytes, or NULL. */
static const uint8_t *find_glyph(const uint8_t *font, uint32_t code) {
    const uint8_t *p = font + 23;
    if (code <= 0xFF) {
        if (code >= 'a') p += word_at(font + 19);
        else if (code >= 'A') p += word_at(font + 17);
        for (; p[1] != 0; p += p[1]) {
            if (p[0] == code) return p + 2;
        }
        return NULL;
    }
    {
        const uint8_t *table = font + 23 + word_at(font + 21);
        unsigned last;
        p = table;
        do {
            p += word_at(table);
            last = word_at(table + 2);
            table += 4;
        } while (last < code);
        for (;;) {
            unsigned found = word_at(p);
            if (found == 0) return NULL;
            if (found == code) return p + 3;
            p += p[2];
        }
    }
}

/* Draws the glyph with its pen at (x, BASELINE); returns the advance. */
static int draw_glyph(const uint8_t *font, const uint8_t *glyph, int x) {
    struct bits in = {glyph, 0};
    unsigned m0 = font[2], m1 = font[3];
    unsigned w = get_bits(&in, font[4]);
    unsigned h = get_bits(&in, font[5]);
    int left = get_signed(&in, font[6]);
    int bottom = get_signed(&in, font[7]);
    int advance = get_signed(&in, font[8]);
    unsigned at = 0, total = w * h;
    while (at < total) {
        unsigned zeros = get_bits(&in, m0), ones = get_bits(&in, m1), k;
        do {
            at += zeros;
            for (k = 0; k < ones && at < total; k++, at++) {
                int column = x + left + (int)(at % w);
                int row = BASELINE - bottom - (int)h + (int)(at / w);
                if (column >= 0 && column < WIDTH && row >= 0 && row < HEIGHT) {
                    canvas[row][column] = '#';
                }
            }
        } while (get_bits(&in, 1) == 1);
    }
    return advance;
}

/* The next code of UTF-8 text. */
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

int main(int argc, char **argv) {
    const unsigned char *text = (const unsigned char *)(argc > 1 ? argv[1] : "");
    int x = 0, y;
    memset(canvas, '.', sizeof canvas);
    while (*text) {
        uint32_t code = next_code(&text);
        const uint8_t *glyph = find_glyph(FONT_NAME, code);
        if (!glyph) {
            fprintf(stderr, "no glyph of U+%04X\n", (unsigned)code);
            return 1;
        }
        x += draw_glyph(FONT_NAME, glyph, x);
    }
    for (y = 0; y < HEIGHT; y++) printf("%.*s\n", WIDTH, canvas[y]);
    return 0;
}
