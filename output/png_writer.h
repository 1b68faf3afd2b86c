#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "output/picture.h"

namespace intro {

// A PNG with the VGA palette of the picture `pixels` (palette indices, row by row).
std::vector<std::uint8_t> png_of(Size size, std::span<const std::uint8_t> pixels);

}  // namespace intro
