/* Prints the glyph of each character of the menu on the serial port, one row a
 * line, '#' a lit pixel: what a display driver would draw, read back through the
 * subset font's lookup. Builds for the 8051 with SDCC and for a host with gcc. */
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

static void send_hex(uint16_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    int shift;
    for (shift = 12; shift >= 0; shift -= 4) {
        serial_send(digits[(value >> shift) & 0x0F]);
    }
}

/* SSD1306 pages: byte (y / 8) * width + x holds column x of the page, bit y % 8. */
static int pixel(const uint8_t *glyph, int x, int y)
{
    return (glyph[(y / 8) * MENU_FONT_GLYPH_WIDTH + x] >> (y % 8)) & 1;
}

static void send_glyph(uint16_t code)
{
    const uint8_t *glyph = menu_font_find_glyph(code);
    int x;
    int y;
    send_hex(code);
    if (glyph == 0) {
        send_text(" missing\n");
        return;
    }
    serial_send('\n');
    for (y = 0; y < MENU_FONT_GLYPH_HEIGHT; ++y) {
        for (x = 0; x < MENU_FONT_GLYPH_WIDTH; ++x) {
            serial_send(pixel(glyph, x, y) ? '#' : '.');
        }
        serial_send('\n');
    }
}

int main(void)
{
    int item;
    serial_start();
    for (item = 0; item < MENU_ITEM_COUNT; ++item) {
        const unsigned char *text = (const unsigned char *)menu_items[item];
        while (text[0] != 0 && text[1] != 0) {
            send_glyph((uint16_t)((text[0] << 8) | text[1]));
            text += 2;
        }
    }
    send_glyph(0xB0A1); /* a character the menu does not use */
    stop();
    return 0;
}
