/* The part of u8g2's C interface the examples use, declared as u8g2's
   documentation gives it, for building them in tests against a stand-in
   display (u8g2_sim.c) that keeps the screen in memory and prints it. */
#ifndef U8G2_H
#define U8G2_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint8_t u8g2_uint_t;

typedef struct u8x8_struct u8x8_t;
typedef uint8_t (*u8x8_msg_cb)(u8x8_t *u8x8, uint8_t msg, uint8_t arg_int, void *arg_ptr);

struct u8x8_struct {
    u8x8_msg_cb byte_cb;
    u8x8_msg_cb gpio_and_delay_cb;
};

typedef struct {
    int rotation;
} u8g2_cb_t;
extern const u8g2_cb_t u8g2_cb_r0;
#define U8G2_R0 (&u8g2_cb_r0)

#define U8X8_PIN_NONE 255
#define U8X8_MSG_GPIO_AND_DELAY_INIT 40
#define U8X8_MSG_DELAY_MILLI 41
#define U8X8_MSG_GPIO_I2C_CLOCK 76
#define U8X8_MSG_GPIO_I2C_DATA 77

/* Font arrays stay where the compiler puts constants. */
#define U8G2_FONT_SECTION(name)

typedef struct u8g2_struct {
    u8x8_t u8x8;
    const uint8_t *font;
    uint8_t screen[64][128];
} u8g2_t;

uint8_t u8x8_byte_sw_i2c(u8x8_t *u8x8, uint8_t msg, uint8_t arg_int, void *arg_ptr);

void u8g2_Setup_ssd1306_i2c_128x64_noname_f(u8g2_t *u8g2, const u8g2_cb_t *rotation,
                                            u8x8_msg_cb byte_cb, u8x8_msg_cb gpio_and_delay_cb);
void u8g2_InitDisplay(u8g2_t *u8g2);
void u8g2_SetPowerSave(u8g2_t *u8g2, uint8_t is_enable);
void u8g2_ClearBuffer(u8g2_t *u8g2);
void u8g2_SendBuffer(u8g2_t *u8g2);
void u8g2_SetFont(u8g2_t *u8g2, const uint8_t *font);
u8g2_uint_t u8g2_DrawUTF8(u8g2_t *u8g2, u8g2_uint_t x, u8g2_uint_t y, const char *str);

#ifdef __cplusplus
}
#endif

#endif
