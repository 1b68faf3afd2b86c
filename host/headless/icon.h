#pragma once
#include <cstdint>
#include <vector>

#include "display/frame.h"

namespace intro {

// The program's icons, drawn from the show's own screens: one run of the show on the virtual
// clock gives every size.
//
// From 64 pixels up an icon is the title's screen, square as the screen is shown. Below that the
// title's thin, dotted letters would break into scattered dots, so the small icons show what
// survives the size: the logo's first two letters above the countdown's first two digits, as
// the countdown's first screen shows them, one icon pixel for each pixel of the letters.
class Icons {
 public:
  Icons();

  // The icon `size` pixels square, as palette indices row by row.
  std::vector<std::uint8_t> pixels(int size) const;

  static constexpr int smallest_large = 64;

 private:
  Frame title_;
  std::vector<std::uint8_t> small_;  // the small icons' picture, at one pixel for each
};

// The icon `size` pixels square as opaque 0xAARRGGBB words, row by row, for a window.
std::vector<std::uint32_t> icon_argb(int size);

}  // namespace intro
