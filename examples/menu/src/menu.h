#ifndef MENU_H
#define MENU_H

#define MENU_ITEM_COUNT 3

/* The menu's texts, GBK encoded: two bytes a Chinese character, first byte
   high; one byte an ASCII character. */
extern const char *const menu_items[MENU_ITEM_COUNT];

#endif
