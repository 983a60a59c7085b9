/* The menu's page buffer, drawn by the firmware's own renderer on the host and
 * written to standard output: 1024 bytes in the SSD1306's page layout, which
 * `dotmold-cli decode --size 128x64 --display SSD1306 --binary` draws.
 *   menu-shot [SELECTED] > menu-shot.bin */
#include <stdio.h>
#include <stdlib.h>

#include "menu.h"
#include "page_buffer.h"

int main(int argc, char **argv)
{
    menu_draw(argc > 1 ? atoi(argv[1]) : 0);
    return fwrite(page_buffer, 1, sizeof page_buffer, stdout) == sizeof page_buffer ? 0 : 1;
}
