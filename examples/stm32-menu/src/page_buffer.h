#ifndef PAGE_BUFFER_H
#define PAGE_BUFFER_H

#include <stdint.h>

/* A 128x64 screen in the SSD1306's own order: 8 pages of 128 columns, one byte
 * a column of a page, bit 0 its top row. Drawn here, sent to the display whole. */
#define SCREEN_WIDTH 128
#define SCREEN_HEIGHT 64
#define SCREEN_PAGES (SCREEN_HEIGHT / 8)

extern uint8_t page_buffer[SCREEN_PAGES * SCREEN_WIDTH];

void page_buffer_clear(void);

/* Draws UTF-8 text with its top-left corner at column x, page page (a line is
 * two pages high): ASCII in 8x16 cells, Chinese in 16x16. A character the fonts
 * lack is drawn as an empty 16x16 box. Returns the column after the text. */
int page_buffer_text(int x, int page, const char *utf8);

/* Inverts a line (two pages) from column x to the right edge: a selected item. */
void page_buffer_invert_line(int x, int page);

#endif
