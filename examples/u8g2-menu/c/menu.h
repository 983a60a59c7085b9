#ifndef MENU_H
#define MENU_H

#include <u8g2.h>

/* Draws the menu into the display's buffer and sends it. */
void menu_show(u8g2_t *u8g2);

#endif
