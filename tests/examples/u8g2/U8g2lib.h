/* The part of U8g2's Arduino class the sketch uses, as its documentation
   gives it, over the stand-in C interface of u8g2.h. */
#ifndef U8G2LIB_H
#define U8G2LIB_H

#include <Arduino.h>

#include "u8g2.h"

/* Hands each call to the C interface with the one u8g2_ it holds. A derived class must run the
   setup function in its constructor, before begin(), because setup zeroes the whole structure. */
class U8G2 {
  public:
    void begin() {
        u8g2_InitDisplay(&u8g2_);
        u8g2_SetPowerSave(&u8g2_, 0);
    }
    void clearBuffer() { u8g2_ClearBuffer(&u8g2_); }
    void sendBuffer() { u8g2_SendBuffer(&u8g2_); }
    void setFont(const uint8_t *font) { u8g2_SetFont(&u8g2_, font); }
    u8g2_uint_t drawUTF8(u8g2_uint_t x, u8g2_uint_t y, const char *s) {
        return u8g2_DrawUTF8(&u8g2_, x, y, s);
    }

  protected:
    u8g2_t u8g2_;
};

class U8G2_SSD1306_128X64_NONAME_F_HW_I2C : public U8G2 {
  public:
    /* The pin numbers are accepted so that a sketch's declaration compiles, then ignored. */
    explicit U8G2_SSD1306_128X64_NONAME_F_HW_I2C(const u8g2_cb_t *rotation,
                                                 uint8_t reset = U8X8_PIN_NONE,
                                                 uint8_t clock = U8X8_PIN_NONE,
                                                 uint8_t data = U8X8_PIN_NONE) {
        (void)reset, (void)clock, (void)data;
        /* No GPIO callback is given, so u8g2_InitDisplay, called from begin(), has none to call. */
        u8g2_Setup_ssd1306_i2c_128x64_noname_f(&u8g2_, rotation, u8x8_byte_sw_i2c, nullptr);
    }
};

#endif
