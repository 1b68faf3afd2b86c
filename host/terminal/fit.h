#pragma once

namespace intro {

// The terminal's size in cells, and one cell's size in pixels where the terminal tells it.
struct TerminalSize {
  int columns = 80;
  int rows = 24;
  int cell_width_px = 0;  // 0 when unknown
  int cell_height_px = 0;
  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// A rectangle of cells, counted from 0 at the top left.
struct CellRect {
  int column = 0, row = 0, columns = 0, rows = 0;
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The largest rectangle showing the picture at 4:3, centred. Cells are taken as twice as tall as
// wide when the terminal does not tell their size.
CellRect fit_picture(const TerminalSize& size);

// Where the 40 x 25 text screen stands: centred, one terminal cell for each of its cells; in a
// terminal smaller than that, from the top left, with what does not fit left out.
CellRect place_text_screen(const TerminalSize& size);

}  // namespace intro
