// A Chinese-and-English menu on a 128x64 SSD1306 OLED (I2C), drawn by U8g2
// with the font dotmold built from the menu's strings (menu_font.h).

#include <U8g2lib.h>

#include "menu_font.h"
#include "menu_lines.h"

U8G2_SSD1306_128X64_NONAME_F_HW_I2C u8g2(U8G2_R0, U8X8_PIN_NONE);

void setup(void) {
    u8g2.begin();
}

void loop(void) {
    u8g2.clearBuffer();
    u8g2.setFont(menu_font);
    for (unsigned k = 0; k < MENU_LINE_COUNT; k++) {
        u8g2.drawUTF8(menu_lines[k].x, menu_lines[k].baseline, menu_lines[k].text);
    }
    u8g2.sendBuffer();
    delay(1000);
}
