#include "display/palette.h"

#include "display/bios_tables.h"

namespace intro {

Rgb6 palette_entry(std::uint8_t index) {
  const auto* c = bios_palette.data() + index * 3;
  return {c[0], c[1], c[2]};
}

Rgb8 palette_rgb(std::uint8_t index) {
  const Rgb6 c = palette_entry(index);
  return {expand_level(c.r), expand_level(c.g), expand_level(c.b)};
}

}  // namespace intro
