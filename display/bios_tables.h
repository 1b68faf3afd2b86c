#pragma once
// Tables taken at build time from the VGA BIOS image (see tools/bios_tables.cpp).
#include <array>
#include <cstdint>

namespace intro {

// 256 glyphs of 8 rows each; row 0 at the top, bit 7 at the left.
extern const std::array<std::uint8_t, 256 * 8> bios_font_8x8;
// The same code page in 8 x 16 cells, used to show the text screen.
extern const std::array<std::uint8_t, 256 * 16> bios_font_8x16;
// The 256-colour default palette as red, green, blue triples of 6-bit levels.
extern const std::array<std::uint8_t, 256 * 3> bios_palette;

}  // namespace intro
