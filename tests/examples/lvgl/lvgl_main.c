/* Builds the example's screen once against the stand-in and prints it. */
#include "screen.h"

void lvgl_sim_print(void);

int main(void) {
    screen_create();
    lvgl_sim_print();
    return 0;
}
