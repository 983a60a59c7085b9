/* 菜单的文字：GBK 编码，与 8051 编译器所读的一样；英文与数字各占一个字节。 */
#include "menu.h"

const char *const menu_items[MENU_ITEM_COUNT] = {
    "菜单 Menu",
    "设置 Setup 25",
    "返回 OK",
};
