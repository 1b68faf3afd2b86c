#pragma once
#include "display/geometry.h"

namespace intro {

// The terminal's size in cells, and one cell's size in pixels where the terminal tells it.
struct TerminalGrid {
  Size cells{80, 24};
  Size cell_px;  // empty when unknown
  friend bool operator==(const TerminalGrid&, const TerminalGrid&) = default;
};

// The part of the terminal the show draws in: all of it, or where the terminal tells of more cells
// than any screen holds (up to 65535 x 65535), the first `largest_grid` of them from the top left.
inline constexpr Size largest_grid{1024, 512};
TerminalGrid drawn_part(const TerminalGrid& terminal);

// The largest rectangle of cells showing the picture at 4:3, centred. Cells are taken as twice
// as tall as wide when the terminal does not tell their size.
Rect fit_picture(const TerminalGrid& grid);

// The smallest terminal, of cells of `cell_px` (empty: unknown), whose picture has a column of
// cells for each of the 40 columns of text printed on it, so that the text can stand as
// characters: 40 x 15 at the usual cells. (The text screen's lines the show writes stand in its
// top rows, which such a terminal shows.)
Size smallest_readable_terminal(Size cell_px);

// Where the 40 x 25 text screen stands: centred, one terminal cell for each of its cells; in a
// terminal smaller than that, from the top left, with what does not fit left out.
Rect place_text_screen(Size cells);

}  // namespace intro
