#pragma once

// The arrays of the image command, one for the picture or one a frame, as a
// source model; in keil in the glyph arrays' shape:
//
//   UBYTE code gm0[]={
//   /*--  picture:  logo.png  --128x64  pages-lsb  --*/
//   0x00,0x00,...                          (16 bytes a line)
//   0x00,0x00};
//
// A frame's heading says which it is and where it stood in the picture
// ("frame 2 of 8 at 16,0"). With art, the drawing follows the heading, one
// comment line a row ('#' lit). Lines end in LF.

#include <cstdint>
#include <string>
#include <vector>

#include "core/glyph_orders.h"
#include "core/layout.h"
#include "output/source_model.h"
#include "picture/canvas.h"

namespace dotmold {

struct PictureArrays {
    std::string source;             // the picture's file name, as the headings give it
    CanvasSize canvas;              // the whole picture
    std::vector<PixelGrid> frames;  // the picture itself, or its tiles row by row
    Layout layout;
    bool art = false;
};

// Each frame's bytes in the layout.
std::vector<std::vector<std::uint8_t>> pictureBytes(const PictureArrays& arrays);

// A head comment naming the picture, its size and layout; per array its
// heading (and with art the drawing), and its bytes 16 a row.
output::SourceModel pictureSourceModel(const PictureArrays& arrays);

// The file name as a comment may hold it: the last path part, with control
// characters and a comment's end ("*/") made harmless.
std::string commentSafeName(const std::string& path);

}  // namespace dotmold
