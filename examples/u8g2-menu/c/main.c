/* An SSD1306 128x64 OLED on software I2C. Fill in board_gpio_and_delay for
   your microcontroller: two GPIO pins (clock and data, open drain) and a
   millisecond delay; u8g2 does the rest. */
#include <u8g2.h>

#include "menu.h"

static uint8_t board_gpio_and_delay(u8x8_t *u8x8, uint8_t msg, uint8_t arg_int,
                                    void *arg_ptr) {
    (void)u8x8;
    (void)arg_int;
    (void)arg_ptr;
    switch (msg) {
        case U8X8_MSG_GPIO_AND_DELAY_INIT: /* set both pins as open-drain outputs */
            break;
        case U8X8_MSG_DELAY_MILLI: /* wait arg_int milliseconds */
            break;
        case U8X8_MSG_GPIO_I2C_CLOCK: /* clock pin: released (1) or low (0) */
            break;
        case U8X8_MSG_GPIO_I2C_DATA: /* data pin: released (1) or low (0) */
            break;
        default:
            return 0;
    }
    return 1;
}

int main(void) {
    static u8g2_t u8g2;
    u8g2_Setup_ssd1306_i2c_128x64_noname_f(&u8g2, U8G2_R0, u8x8_byte_sw_i2c,
                                           board_gpio_and_delay);
    u8g2_InitDisplay(&u8g2);
    u8g2_SetPowerSave(&u8g2, 0);
    menu_show(&u8g2);
    for (;;) {
    }
}
