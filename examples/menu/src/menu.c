/* 菜单的文字：GBK 编码，与 8051 编译器所读的一样。 */
#include "menu.h"

const char *const menu_items[MENU_ITEM_COUNT] = {
    "菜单",
    "设置",
    "返回",
};
