#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace intro {

// A colour of the VGA's digital-to-analogue converter: 6 bits for each of red, green and blue.
struct Rgb6 {
  std::uint8_t r, g, b;
};

// A colour as today's displays take it: 8 bits each.
struct Rgb8 {
  std::uint8_t r, g, b;
  friend bool operator==(Rgb8, Rgb8) = default;
};

// Entry `index` of the VGA default 256-colour palette. Entries 0 to 15 are also the 16 text
// colours.
Rgb6 palette_entry(std::uint8_t index);

// 6-bit level to 8 bits, spreading 0..63 exactly over 0..255.
constexpr std::uint8_t expand_level(std::uint8_t v) {
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

// The default palette in 8-bit colours, index by index: the one table that every host, recording
// and tool draws with.
using PaletteColours = std::array<Rgb8, 256>;
const PaletteColours& palette_colours();

// Entry `index` of the default palette as an 8-bit colour.
inline Rgb8 palette_rgb(std::uint8_t index) {
  return palette_colours()[index];
}

// The colour as one opaque 0xAARRGGBB word, the order of most pixel formats.
constexpr std::uint32_t argb_of(Rgb8 c) {
  return 0xff000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | std::uint32_t{c.b};
}

// Palette indices as colour bytes, pixel by pixel: r, g, b, and with `with_alpha` an opaque 255.
void colour_bytes(std::span<const std::uint8_t> indices, bool with_alpha,
                  std::vector<std::uint8_t>& bytes);

}  // namespace intro
