/*
 * Expands the 6-bit BIOS palette to 8-bit colours once, then turns palette indices into colour
 * bytes through that table.
 */
#include "display/palette.h"

#include "display/bios_tables.h"

namespace intro {

Rgb6 palette_entry(std::uint8_t index) {
  const auto* c = bios_palette.data() + index * 3;
  return {c[0], c[1], c[2]};
}

const PaletteColours& palette_colours() {
  // Built on the first call; the language runs this initialiser once even if threads race to it.
  static const PaletteColours table = [] {
    PaletteColours colours{};
    for (int i = 0; i < 256; ++i) {
      const Rgb6 c = palette_entry(static_cast<std::uint8_t>(i));
      colours[static_cast<std::size_t>(i)] = {expand_level(c.r), expand_level(c.g),
                                              expand_level(c.b)};
    }
    return colours;
  }();
  return table;
}

void colour_bytes(std::span<const std::uint8_t> indices, bool with_alpha,
                  std::vector<std::uint8_t>& bytes) {
  constexpr std::uint8_t opaque = 255;
  const PaletteColours& colours = palette_colours();
  // Must come before data() is taken, since growing may move the storage; the writes below then
  // fill it exactly.
  bytes.resize(indices.size() * (with_alpha ? 4 : 3));
  std::uint8_t* out = bytes.data();
  for (const std::uint8_t index : indices) {
    const Rgb8 c = colours[index];
    *out++ = c.r;
    *out++ = c.g;
    *out++ = c.b;
    if (with_alpha) *out++ = opaque;
  }
}

}  // namespace intro
