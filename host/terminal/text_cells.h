#pragma once
#include <cstdint>

#include "display/text_screen.h"
#include "host/terminal/cell_grid.h"
#include "host/terminal/fit.h"

namespace intro {

// Text colour `vga_colour` (0 to 15) as the terminal shows it: the palette's own colour in
// 24 bits, otherwise the terminal's colour of the same name.
TermColour text_colour(std::uint8_t vga_colour, ColourDepth depth);

// Writes the text screen into `grid` as characters at `place` (its top left); cells outside the
// grid are left out. Blinking is shown as steady colour.
void paint_text_screen(const TextScreen& text, Rect place, ColourDepth depth, CellGrid& grid);

}  // namespace intro
