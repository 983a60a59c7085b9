#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "core/glyph_orders.h"
#include "picture/canvas.h"

namespace dotmold {

// How luminance becomes lit and unlit pixels. Dark is lit, like ink on paper.
//
//   none             lit where luminance < threshold.
//   floyd-steinberg  row by row from the top, each row left to right: v is the
//                    luminance plus the error carried to the pixel; lit (0)
//                    where v < threshold, else unlit (255); the error e = v - 0
//                    or v - 255 goes 3/16 to the pixel below left, 5/16 below,
//                    1/16 below right (each part rounded toward zero) and the
//                    rest, e minus those three parts, to the right.
//   atkinson         as floyd-steinberg, but e/8 (rounded toward zero) goes to
//                    each of six pixels: right, two right, below left, below,
//                    below right, two below; the rest of e is dropped.
//   bayer4, bayer8   ordered: lit where 2 n^2 (L - threshold + 128) < (2 M + 1) 256
//                    for the n x n Bayer matrix M (entries 0..n^2-1) at
//                    (x mod n, y mod n); at the default threshold a flat grey
//                    L lights about (256 - L) n^2 / 256 of each n^2 pixels.
// Error that would fall outside the picture is dropped.
enum class Dither { None, FloydSteinberg, Atkinson, Bayer4, Bayer8 };

std::optional<Dither> parseDither(std::string_view name);

struct ToneOptions {
    int threshold = 128;  // 0..255
    Dither dither = Dither::None;
    bool invert = false;  // lit and unlit swap after the steps above
};

// The Bayer matrix of side n (2, 4 or 8), built as M(2n) = [4M 4M+2; 4M+3 4M+1]
// from M(1) = [0]; entry [y][x].
std::vector<std::vector<int>> bayerMatrix(int n);

PixelGrid toOneBit(const GrayImage& image, const ToneOptions& options);

// The grid cut into frames of `frame` pixels, row by row from the top left.
// Refused when the grid is not a whole number of frames in either direction.
Expected<std::vector<PixelGrid>> splitFrames(const PixelGrid& grid, CanvasSize frame);

}  // namespace dotmold
