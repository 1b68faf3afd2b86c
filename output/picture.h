#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "display/frame.h"
#include "display/frame_change.h"
#include "display/geometry.h"

namespace intro {

// A recorded picture's size in pixels; every screen fills the whole picture.

// 320 x 200: one picture pixel for each pixel of the graphics screen.
Size raw_picture_size();
// 320N x 240N, which shows the screens at 4:3 on square pixels: each graphics pixel N wide and
// 1.2N tall on average, in whole rows just below or above 1.2N (exactly 1.2N when N is a
// multiple of 5); the text screen's 400 pixel rows 0.6N tall in the same way.
Size scaled_picture_size(int scale);

// The picture's pixels that show the frame's rectangle `r`.
Rect scaled_region(const Frame& frame, Size size, Rect r);

// The picture's pixels in `r` (picture coordinates), row by row: each one takes the frame pixel
// it lies on, so that the frame's pixels stay crisp blocks.
void scale_into(const Frame& frame, Size size, Rect r, std::vector<std::uint8_t>& out);

// A copy of the pixels of a `frame`-sized screen's rectangle `rect`, row by row.
struct ScreenPart {
  Size frame;
  Rect rect;
  std::vector<std::uint8_t> indices;
};

ScreenPart part_of(const Frame& frame, Rect rect);

// As scale_into for the whole frame, each index `i` put as `map[i]`; `r` must lie in the picture
// pixels that show `part.rect`.
void scale_into(const ScreenPart& part, Size size, Rect r, const std::array<std::uint8_t, 256>& map,
                std::vector<std::uint8_t>& out);

}  // namespace intro
