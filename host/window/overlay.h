#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/geometry.h"

namespace intro {

// The player's lines over the window's picture, as a video player draws them: white text in the
// BIOS 8 x 16 font with a black shadow, on a darkened box at the picture's bottom left. Never part
// of a recording.
class Overlay {
 public:
  // The box for `lines` in an output whose picture lies at `picture`.
  static Rect box_for(const std::vector<std::string>& lines, Rect picture);

  // Darkens the box over the pixels already there and writes the lines into it; `pixels` rows
  // are `pitch_px` apart. Gives the box drawn.
  static Rect draw(const std::vector<std::string>& lines, Rect picture, std::uint32_t* pixels,
                   int pitch_px);
};

}  // namespace intro
