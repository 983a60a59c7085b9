/* The menu: Chinese and English in UTF-8, as arm-none-eabi-gcc reads the file. */
#include "menu.h"

#include "page_buffer.h"

static const char title[] = "菜单 Menu";

static const char *const items[MENU_ITEM_COUNT] = {
    "亮度 Bright 80%",
    "温度 25℃",
    "返回 Back",
};

void menu_draw(int selected)
{
    int item;
    page_buffer_clear();
    page_buffer_text(0, 0, title);
    for (item = 0; item < MENU_ITEM_COUNT; ++item) {
        int page = 2 + 2 * item;
        page_buffer_text(8, page, items[item]);
        if (item == selected) {
            page_buffer_invert_line(0, page);
        }
    }
}
