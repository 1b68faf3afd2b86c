#pragma once
#include <cstdint>
#include <span>

namespace intro {

// The 8-row glyph of a code page 437 byte, as the BIOS draws it on the graphics screen.
std::span<const std::uint8_t, 8> glyph_8x8(std::uint8_t code);
// The 16-row glyph of the same byte, for showing the text screen.
std::span<const std::uint8_t, 16> glyph_8x16(std::uint8_t code);

// Whether the glyph row byte sets the pixel in column `x` (0 is the left edge).
constexpr bool glyph_bit(std::uint8_t row, int x) {
  return ((row << x) & 0x80) != 0;
}

}  // namespace intro
