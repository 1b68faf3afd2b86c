/*
 * Copies a VGA text screen cell by cell into a terminal's grid: the code becomes a Unicode
 * character, and the attribute byte splits into two colour numbers that text_colour makes direct
 * or indexed.
 */
#include "host/terminal/text_cells.h"

#include <array>

#include "display/palette.h"
#include "host/terminal/cp437.h"

namespace intro {

namespace {

// The terminal's 16 colours run red before blue, the VGA's blue before red.
constexpr std::array<std::uint8_t, 8> ansi_of_vga = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::uint8_t bright = 8;

}  // namespace

TermColour text_colour(std::uint8_t vga_colour, ColourDepth depth) {
  vga_colour &= 0x0f;
  if (depth == ColourDepth::direct) {
    const Rgb8 c = palette_rgb(vga_colour);
    return direct_colour(c.r, c.g, c.b);
  }
  // The low three bits go through the table and the bright bit is kept: 9 becomes 4 + 8 = 12.
  return indexed_colour(ansi_of_vga[vga_colour & 7] + (vga_colour & bright));
}

void paint_text_screen(const TextScreen& text, Rect place, ColourDepth depth, CellGrid& grid) {
  for (int row = 1; row <= TextScreen::rows; ++row) {
    for (int column = 1; column <= TextScreen::columns; ++column) {
      const Cell cell = text.at(column, row);
      const auto ink = static_cast<std::uint8_t>(cell.attribute & 0x0f);
      // Three bits only, so bit 7 never reaches the colour: 0x9f gives ink 15 on paper 1.
      const auto paper = static_cast<std::uint8_t>((cell.attribute >> 4) & 0x07);
      grid.set(place.x + column - 1, place.y + row - 1,
               {unicode_of_cp437(cell.code), text_colour(ink, depth), text_colour(paper, depth)});
    }
  }
}

}  // namespace intro
