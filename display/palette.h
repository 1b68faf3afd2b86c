#pragma once
#include <cstdint>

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

// Entry `index` of the VGA default 256-colour palette. Entries 0 to 15 are also the 16 text colours.
Rgb6 palette_entry(std::uint8_t index);

// 6-bit level to 8 bits, spreading 0..63 exactly over 0..255.
constexpr std::uint8_t expand_level(std::uint8_t v) {
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

// Entry `index` of the default palette as an 8-bit colour.
Rgb8 palette_rgb(std::uint8_t index);

}  // namespace intro
