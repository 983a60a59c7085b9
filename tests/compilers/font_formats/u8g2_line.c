/* Draws a UTF-8 line with a u8g2 font as u8g2_decode.h reads it, and prints
   the canvas, '#' lit and '.' clear. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include FONT_HEADER
#include "u8g2_decode.h"

#define WIDTH 160
#define HEIGHT 24
#define BASELINE 18

static char canvas[HEIGHT][WIDTH];

static void lit(int column, int row) {
    if (column >= 0 && column < WIDTH && row >= 0 && row < HEIGHT) canvas[row][column] = '#';
}

int main(int argc, char **argv) {
    const unsigned char *text = (const unsigned char *)(argc > 1 ? argv[1] : "");
    int x = 0, y;
    memset(canvas, '.', sizeof canvas);
    while (*text) {
        uint32_t code = u8g2_decode_utf8(&text);
        const uint8_t *glyph = u8g2_decode_find(FONT_NAME, code);
        if (!glyph) {
            fprintf(stderr, "no glyph of U+%04X\n", (unsigned)code);
            return 1;
        }
        x += u8g2_decode_draw(FONT_NAME, glyph, x, BASELINE, lit);
    }
    for (y = 0; y < HEIGHT; y++) printf("%.*s\n", WIDTH, canvas[y]);
    return 0;
}
