/* dotmold glyphs, 8x8 cells (4x8 for narrow characters), rows-msb (row-msb): row by row from the top, each row left to right; 8-bit words, the first pixel of a word its most significant bit */
extern __code const unsigned char gm0[8];
extern __code const unsigned char gm1[8];
extern __code const unsigned int gm_width[2];
extern __code const unsigned int gm_offset[2];

/* gm0: A  U+0041  4x8 */
__code const unsigned char gm0[8] = {
    0x60,0x90,0x90,0xF0,0x90,0x90,0x90,0x00,
};

/* gm1: 中  U+4E2D  GBK D6D0  8x8 */
__code const unsigned char gm1[8] = {
    0x18,0xFF,0x99,0x99,0xFF,0x18,0x18,0x18,
};

/* gm_width: each glyph's width in pixels */
__code const unsigned int gm_width[2] = {
    4,8,
};

/* gm_offset: where each glyph's bytes would start, were the arrays laid end to end */
__code const unsigned int gm_offset[2] = {
    0,8,
};
