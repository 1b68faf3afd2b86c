/*
 * Works out, in whole cells, where the picture and the text screen stand. fit_picture tries the
 * full height first and turns to the full width when the result is too wide;
 * smallest_readable_terminal calls it with growing heights until the picture is wide enough.
 */
#include "host/terminal/fit.h"

#include <algorithm>
#include <cmath>

#include "display/display.h"

namespace intro {

namespace {

constexpr double picture_aspect = 4.0 / 3.0;
constexpr double usual_cell_aspect = 0.5;  // width over height of a cell of most terminal fonts

double cell_aspect(Size cell_px) {
  if (cell_px.empty()) return usual_cell_aspect;
  return static_cast<double>(cell_px.width) / cell_px.height;
}

// An inner length larger than the outer one starts at 0, not at a negative cell.
int centred(int outer, int inner) {
  return std::max(0, (outer - inner) / 2);
}

}  // namespace

TerminalGrid drawn_part(const TerminalGrid& terminal) {
  TerminalGrid part = terminal;
  part.cells = {std::min(terminal.cells.width, largest_grid.width),
                std::min(terminal.cells.height, largest_grid.height)};
  return part;
}

Rect fit_picture(const TerminalGrid& grid) {
  const Size size = grid.cells;
  // With unknown cells this is (4 / 3) / 0.5, about 2.67, so 80 x 24 gives a picture of 64 x 24.
  const double columns_per_row = picture_aspect / cell_aspect(grid.cell_px);
  int rows = std::max(1, size.height);
  // At least a column, however tall the cells are told to be.
  int columns = std::max(1, static_cast<int>(std::lround(rows * columns_per_row)));
  if (columns > size.width) {
    columns = std::max(1, size.width);
    rows = std::clamp(static_cast<int>(std::lround(columns / columns_per_row)), 1,
                      std::max(1, size.height));
  }
  return {centred(size.width, columns), centred(size.height, rows), columns, rows};
}

Size smallest_readable_terminal(Size cell_px) {
  Size cells{TextScreen::columns, 1};
  // The height limit ends the search for very wide cells.
  while (cells.height < largest_grid.height &&
         fit_picture({cells, cell_px}).width < TextScreen::columns)
    ++cells.height;
  return cells;
}

Rect place_text_screen(Size cells) {
  return {centred(cells.width, TextScreen::columns), centred(cells.height, TextScreen::rows),
          TextScreen::columns, TextScreen::rows};
}

}  // namespace intro
