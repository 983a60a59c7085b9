/* Prints each line of the menu on the serial port as a display driver would draw
 * it, one row of pixels a line, '#' a lit pixel: the generated code steps through
 * the GBK text code by code, finds each glyph and its width, and the next glyph
 * starts that many columns on, Chinese and English on the same rows. Builds for
 * the 8051 with SDCC and for a host with gcc. */
#include "menu.h"
#include "menu_font.h"

#ifdef __SDCC_mcs51
#include <8051.h>

static void serial_start(void)
{
    SCON = 0x50;  /* mode 1, receiver on */
    TMOD = 0x20;  /* timer 1 reloads: the baud rate */
    PCON |= 0x80; /* SMOD: twice the rate */
    TH1 = 0xFF;   /* 57600 baud at 11.0592 MHz */
    TR1 = 1;
}

static void serial_send(char c)
{
    SBUF = c;
    while (!TI) {
    }
    TI = 0;
}

/* Stops the simulator: s51 -I if=xram[0xffff] takes 's' there as "stop". */
static void stop(void)
{
    *(volatile __xdata unsigned char *)0xFFFF = 's';
    for (;;) {
    }
}
#else
#include <stdio.h>

static void serial_start(void)
{
}

static void serial_send(char c)
{
    putchar(c);
}

static void stop(void)
{
}
#endif

static void send_text(const char *text)
{
    while (*text != '\0') {
        serial_send(*text++);
    }
}

/* SSD1306 pages: byte (y / 8) * width + x holds column x of the page, bit y % 8. */
static int pixel(const uint8_t *glyph, int x, int y)
{
    return (glyph[(y / 8) * MENU_FONT_GLYPH_WIDTH + x] >> (y % 8)) & 1;
}

/* One row of pixels of a menu line, drawn from the subset font alone. */
static void send_row(const char *text, int y)
{
    uint16_t code;
    while ((code = menu_font_next_code(&text)) != 0) {
        const uint8_t *glyph = menu_font_find_glyph(code);
        uint16_t width = menu_font_glyph_width(code);
        uint16_t x;
        for (x = 0; glyph != 0 && x < width; ++x) {
            serial_send(pixel(glyph, x, y) ? '#' : '.');
        }
    }
    serial_send('\n');
}

static void send_line(const char *line)
{
    int y;
    for (y = 0; y < MENU_FONT_GLYPH_HEIGHT; ++y) {
        send_row(line, y);
    }
}

int main(void)
{
    int item;
    serial_start();
    for (item = 0; item < MENU_ITEM_COUNT; ++item) {
        send_line(menu_items[item]);
    }
    /* A character the menu does not use: no glyph. */
    send_text(menu_font_find_glyph(0xB0A1) == 0 ? "B0A1 missing\n" : "B0A1 held\n");
    stop();
    return 0;
}
