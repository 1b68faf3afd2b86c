#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "display/palette.h"

namespace intro {

// A GIF's colour table of the palette's entries that a recording uses, in index order, with room
// to spare up to the next power of two (at least 2): the fewer colours, the fewer bits each pixel
// takes. `place` gives each used palette index's entry.
struct GifColours {
  std::vector<Rgb8> table;
  std::array<std::uint8_t, 256> place{};
};

GifColours gif_colours_of(const std::array<bool, 256>& used);

}  // namespace intro
