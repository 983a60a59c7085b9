/* A thermostat's screen: three labels of Chinese, English and numbers, in
   the font dotmold built from these strings (ui_font_16.c). */
#include "screen.h"

#include "lvgl.h"

LV_FONT_DECLARE(ui_font_16)

struct label {
    int32_t x;
    int32_t y;
    const char *text;
};

static const struct label labels[] = {
    {8, 8, "客厅 Living room"},
    {8, 32, "温度 21.5℃"},
    {8, 56, "湿度 45%"},
};

void screen_create(void) {
    unsigned k;
    for (k = 0; k < sizeof labels / sizeof labels[0]; k++) {
        lv_obj_t *label = lv_label_create(lv_screen_active());
        lv_obj_set_style_text_font(label, &ui_font_16, 0);
        lv_label_set_text(label, labels[k].text);
        lv_obj_set_pos(label, labels[k].x, labels[k].y);
    }
}
