#pragma once
#include <cstdint>
#include <vector>

#include "display/frame.h"
#include "display/geometry.h"

namespace intro {

// A frame enlarged to an image of `image_px` by nearest pixel, each image pixel taking the frame
// pixel under its centre: every frame pixel becomes a block whose centre shows its colour, however
// uneven the enlargement.

// The image's pixels in `area` (image coordinates), row by row, as palette indices.
void scale_blocks(const Frame& frame, Size image_px, Rect area, std::vector<std::uint8_t>& out);

// The image's pixels that show the frame's rectangle `r`.
Rect blocks_of(const Frame& frame, Size image_px, Rect r);

}  // namespace intro
