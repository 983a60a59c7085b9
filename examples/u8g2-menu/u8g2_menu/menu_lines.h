/* The menu's lines: where each starts (its baseline) and its UTF-8 text. */
#ifndef MENU_LINES_H
#define MENU_LINES_H

struct menu_line {
    unsigned char x;
    unsigned char baseline;
    const char *text;
};

static const struct menu_line menu_lines[] = {
    {0, 12, "设置 Setup"},
    {0, 28, "亮度 Bright 80%"},
    {0, 44, "温度 25℃"},
    {0, 60, "返回 Back"},
};

#define MENU_LINE_COUNT (sizeof menu_lines / sizeof menu_lines[0])

#endif
