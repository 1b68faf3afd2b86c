#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "display/palette.h"

namespace intro {

// A GIF's colour table of the colours a recording shows, each once (palette entries of the same
// colour share an entry), those that the most images show first: an image whose colours all lie
// in the first 2^n entries is coded with n-bit indices. It has room to spare up to the next power
// of two (at least 2). `place` gives each shown palette index's entry.
struct GifColours {
  std::vector<Rgb8> table;
  std::array<std::uint8_t, 256> place{};
};

// `images_showing[i]`: how many of the recording's images show palette entry i (0: none).
GifColours gif_colours_of(const std::array<int, 256>& images_showing);

}  // namespace intro
