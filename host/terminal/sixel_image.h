#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "display/geometry.h"

namespace intro {

// Palette indices, row by row, as one sixel image drawn with its top left at the cursor. Each
// colour used gets a register of its own, defined from the palette, so that the terminal shows the
// palette's colours rather than a reduced set; registers are numbered in the order of the indices,
// from 0, so that a picture of few colours needs few. Pixels below the image's last row in its
// last band of six are left as the terminal shows them.
std::string sixel_image(std::span<const std::uint8_t> indices, Size size);

}  // namespace intro
