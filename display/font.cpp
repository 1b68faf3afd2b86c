/*
 * Views each glyph in place in the BIOS tables, code times height bytes in: 65 starts at 520 or
 * 1040.
 */
#include "display/font.h"

#include "display/bios_tables.h"

namespace intro {

std::span<const std::uint8_t, 8> glyph_8x8(std::uint8_t code) {
  return std::span<const std::uint8_t, 8>(bios_font_8x8.data() + code * 8, 8);
}

std::span<const std::uint8_t, 16> glyph_8x16(std::uint8_t code) {
  return std::span<const std::uint8_t, 16>(bios_font_8x16.data() + code * 16, 16);
}

}  // namespace intro
