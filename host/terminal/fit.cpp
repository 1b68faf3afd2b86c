#include "host/terminal/fit.h"

#include <algorithm>
#include <cmath>

#include "display/display.h"

namespace intro {

namespace {

constexpr double picture_aspect = 4.0 / 3.0;
constexpr double usual_cell_aspect = 0.5;  // width over height of a cell of most terminal fonts

double cell_aspect(const TerminalSize& size) {
  if (size.cell_width_px <= 0 || size.cell_height_px <= 0) return usual_cell_aspect;
  return static_cast<double>(size.cell_width_px) / size.cell_height_px;
}

int centred(int outer, int inner) { return std::max(0, (outer - inner) / 2); }

}  // namespace

CellRect fit_picture(const TerminalSize& size) {
  const double columns_per_row = picture_aspect / cell_aspect(size);
  int rows = std::max(1, size.rows);
  int columns = static_cast<int>(std::lround(rows * columns_per_row));
  if (columns > size.columns) {
    columns = std::max(1, size.columns);
    rows = std::clamp(static_cast<int>(std::lround(columns / columns_per_row)), 1, std::max(1, size.rows));
  }
  return {centred(size.columns, columns), centred(size.rows, rows), columns, rows};
}

CellRect place_text_screen(const TerminalSize& size) {
  return {centred(size.columns, text_columns), centred(size.rows, text_rows), text_columns, text_rows};
}

}  // namespace intro
