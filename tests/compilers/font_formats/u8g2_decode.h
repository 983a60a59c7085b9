/* A u8g2 font read the way u8g2's font format documents it: glyphs found
   through the header's offsets ('A', 'a') and, above 0xFF, the Unicode
   lookup table; each glyph's bit fields and run-length pairs decoded from the
   least significant bit of each byte; the glyph's box placed at x + its x
   offset, its bottom row y offset rows above the baseline; the pen moved on by
   its advance. Test code: every function is static, for one program each. */
#ifndef U8G2_DECODE_H
#define U8G2_DECODE_H

#include <stdint.h>

struct u8g2_decode_bits {
    const uint8_t *data;
    unsigned position;
};

static unsigned u8g2_decode_get(struct u8g2_decode_bits *in, unsigned count) {
    unsigned value = 0, i;
    for (i = 0; i < count; i++, in->position++) {
        value |= ((in->data[in->position / 8] >> (in->position % 8)) & 1u) << i;
    }
    return value;
}

static int u8g2_decode_signed(struct u8g2_decode_bits *in, unsigned count) {
    return (int)u8g2_decode_get(in, count) - (int)((1u << count) >> 1);
}

static unsigned u8g2_decode_word(const uint8_t *p) { return (unsigned)(p[0] << 8 | p[1]); }

/* The glyph's record after its code and length bytes, or NULL. */
static const uint8_t *u8g2_decode_find(const uint8_t *font, uint32_t code) {
    const uint8_t *p = font + 23;
    if (code <= 0xFF) {
        if (code >= 'a') p += u8g2_decode_word(font + 19);
        else if (code >= 'A') p += u8g2_decode_word(font + 17);
        for (; p[1] != 0; p += p[1]) {
            if (p[0] == code) return p + 2;
        }
        return NULL;
    }
    {
        const uint8_t *table = font + 23 + u8g2_decode_word(font + 21);
        unsigned last;
        p = table;
        do {
            p += u8g2_decode_word(table);
            last = u8g2_decode_word(table + 2);
            table += 4;
        } while (last < code);
        for (;;) {
            unsigned found = u8g2_decode_word(p);
            if (found == 0) return NULL;
            if (found == code) return p + 3;
            p += p[2];
        }
    }
}

/* Calls lit(x, y) for each lit pixel of the glyph with its pen at (x,
   baseline); returns the advance. */
static int u8g2_decode_draw(const uint8_t *font, const uint8_t *glyph, int x, int baseline,
                            void (*lit)(int x, int y)) {
    struct u8g2_decode_bits in;
    unsigned m0 = font[2], m1 = font[3];
    unsigned w, h, at = 0, total;
    int left, bottom, advance;
    in.data = glyph;
    in.position = 0;
    w = u8g2_decode_get(&in, font[4]);
    h = u8g2_decode_get(&in, font[5]);
    left = u8g2_decode_signed(&in, font[6]);
    bottom = u8g2_decode_signed(&in, font[7]);
    advance = u8g2_decode_signed(&in, font[8]);
    total = w * h;
    while (at < total) {
        unsigned zeros = u8g2_decode_get(&in, m0), ones = u8g2_decode_get(&in, m1), k;
        do {
            at += zeros;
            for (k = 0; k < ones && at < total; k++, at++) {
                lit(x + left + (int)(at % w), baseline - bottom - (int)h + (int)(at / w));
            }
        } while (u8g2_decode_get(&in, 1) == 1);
    }
    return advance;
}

/* The next code of UTF-8 text. */
static uint32_t u8g2_decode_utf8(const unsigned char **text) {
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

#endif
