#ifndef MENU_H
#define MENU_H

#define MENU_ITEM_COUNT 3

/* Draws the menu into the page buffer: a title and the items, one a line,
 * the selected one inverted. */
void menu_draw(int selected);

#endif
