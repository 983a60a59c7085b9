/* Runs the C menu once against the stand-in display. */
#include "menu.h"

int main(void) {
    static u8g2_t u8g2;
    u8g2_Setup_ssd1306_i2c_128x64_noname_f(&u8g2, U8G2_R0, u8x8_byte_sw_i2c, 0);
    u8g2_InitDisplay(&u8g2);
    u8g2_SetPowerSave(&u8g2, 0);
    menu_show(&u8g2);
    return 0;
}
