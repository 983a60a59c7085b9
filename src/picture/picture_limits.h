#pragma once

#include <cstddef>

namespace dotmold {

// The bounds on what a picture may cost, checked before any pixel is decoded.
// A picture larger than these is refused with a message, not decoded:
//  - the file holds at most kMaxPictureFileBytes bytes;
//  - its declared width and height are each at most kMaxPictureSide and
//    their product at most kMaxPicturePixels (4096 x 4096: 64 MiB as 32-bit
//    colour, the largest buffer the conversion holds);
//  - Qt's own allocation limit for one decoded image is kPictureAllocationLimitMb,
//    a second guard should a decoder need more than the size it declared.
inline constexpr std::size_t kMaxPictureFileBytes = 32u * 1024 * 1024;
inline constexpr int kMaxPictureSide = 16384;
inline constexpr long long kMaxPicturePixels = 4096LL * 4096;
inline constexpr int kPictureAllocationLimitMb = 128;

}  // namespace dotmold
