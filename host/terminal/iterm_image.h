#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "display/geometry.h"

namespace intro {

// iTerm2's inline image: the image file `file` (a PNG) shown at the cursor, scaled by the
// terminal to fill `cells` exactly (the picture's place is at 4:3 already).
std::string iterm_image(std::span<const std::uint8_t> file, Size cells);

}  // namespace intro
