/* A stand-in for u8g2 and its SSD1306: the screen kept as 128x64 pixels,
   text drawn with the font as u8g2's documented font format reads
   (u8g2_decode.h), and each u8g2_SendBuffer printing the screen, '#' lit and
   '.' clear, 64 lines of 128. */
#include <stdio.h>
#include <string.h>

#include "u8g2.h"
#include "u8g2_decode.h"

const u8g2_cb_t u8g2_cb_r0 = {0};

/* The display being drawn on. lit() receives only a column and a row, so u8g2_DrawUTF8 must set
   this before any glyph is drawn. */
static u8g2_t *drawing;

uint8_t u8x8_byte_sw_i2c(u8x8_t *u8x8, uint8_t msg, uint8_t arg_int, void *arg_ptr) {
    (void)u8x8, (void)msg, (void)arg_int, (void)arg_ptr;
    return 1;
}

void u8g2_Setup_ssd1306_i2c_128x64_noname_f(u8g2_t *u8g2, const u8g2_cb_t *rotation,
                                            u8x8_msg_cb byte_cb, u8x8_msg_cb gpio_and_delay_cb) {
    (void)rotation;
    /* Clears the font and the screen too, so a font set before setup is lost. */
    memset(u8g2, 0, sizeof *u8g2);
    u8g2->u8x8.byte_cb = byte_cb;
    u8g2->u8x8.gpio_and_delay_cb = gpio_and_delay_cb;
}

void u8g2_InitDisplay(u8g2_t *u8g2) {
    /* The callback may be null, as it is from the Arduino class. */
    if (u8g2->u8x8.gpio_and_delay_cb) {
        u8g2->u8x8.gpio_and_delay_cb(&u8g2->u8x8, U8X8_MSG_GPIO_AND_DELAY_INIT, 0, NULL);
    }
}

void u8g2_SetPowerSave(u8g2_t *u8g2, uint8_t is_enable) { (void)u8g2, (void)is_enable; }

void u8g2_ClearBuffer(u8g2_t *u8g2) { memset(u8g2->screen, 0, sizeof u8g2->screen); }

void u8g2_SendBuffer(u8g2_t *u8g2) {
    int x, y;
    for (y = 0; y < 64; y++) {
        for (x = 0; x < 128; x++) putchar(u8g2->screen[y][x] ? '#' : '.');
        putchar('\n');
    }
}

void u8g2_SetFont(u8g2_t *u8g2, const uint8_t *font) { u8g2->font = font; }

static void lit(int x, int y) {
    /* Pixels off the screen are dropped, so text may run over an edge. */
    if (x >= 0 && x < 128 && y >= 0 && y < 64) drawing->screen[y][x] = 1;
}

u8g2_uint_t u8g2_DrawUTF8(u8g2_t *u8g2, u8g2_uint_t x, u8g2_uint_t y, const char *str) {
    const unsigned char *text = (const unsigned char *)str;
    /* An int, as u8g2_uint_t has 8 bits: from 250, an advance of 8 gives 258, off the screen,
       where 8 bits would wrap to column 2. */
    int pen = x;
    drawing = u8g2;
    while (*text) {
        uint32_t code = u8g2_decode_utf8(&text);
        const uint8_t *glyph = u8g2_decode_find(u8g2->font, code);
        if (!glyph) {
            fprintf(stderr, "no glyph of U+%04X\n", (unsigned)code);
            /* The code is already read, so the loop goes on with the next one and the pen stays
               put. */
            continue;
        }
        pen += u8g2_decode_draw(u8g2->font, glyph, pen, y, lit);
    }
    return (u8g2_uint_t)(pen - x);
}
