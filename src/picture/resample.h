#pragma once

#include "picture/canvas.h"

namespace dotmold {

// The picture scaled to width x height by dotmold's own arithmetic, in whole
// numbers so every machine gives the same pixels. Each axis on its own:
//   smooth, shrinking  the average of the source pixels the target pixel
//                      covers, each weighted by how much of it is covered
//                      (target pixel i covers [i s/d, (i+1) s/d) of a side s
//                      scaled to d);
//   smooth, enlarging  linear between the two source pixels around the
//                      target pixel's centre, (i + 1/2) s/d - 1/2, held at the
//                      first and last source pixel beyond them;
//   nearest            the source pixel floor((i x + x/2) / 65536) with
//                      x = floor(65536 s / d), as Qt's fast scaling picks it.
// Each channel is rounded to the nearest whole number once, at the end.
RgbaPicture resampledPicture(const RgbaPicture& picture, int width, int height, Scaling scaling);

}  // namespace dotmold
