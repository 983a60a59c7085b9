#ifndef SCREEN_H
#define SCREEN_H

/* Puts the screen's labels on the active screen (after lv_init() and the
   display's driver). */
void screen_create(void);

#endif
