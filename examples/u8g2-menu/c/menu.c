/* The menu drawn with u8g2's C interface, for firmware without Arduino. */
#include "menu.h"

#include "menu_font.h"
#include "menu_lines.h"

void menu_show(u8g2_t *u8g2) {
    unsigned k;
    u8g2_ClearBuffer(u8g2);
    u8g2_SetFont(u8g2, menu_font);
    for (k = 0; k < MENU_LINE_COUNT; k++) {
        u8g2_DrawUTF8(u8g2, menu_lines[k].x, menu_lines[k].baseline, menu_lines[k].text);
    }
    u8g2_SendBuffer(u8g2);
}
