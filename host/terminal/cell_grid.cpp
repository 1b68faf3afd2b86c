/*
 * Compares two grids row by row and writes escape sequences for the cells that differ. grid_update
 * finds each run of changed cells with next_change, moves the cursor to its start and has
 * append_cell print it. One pen lasts through the whole update, so a colour still in force from an
 * earlier run is not sent again. Both grids must have the same size, as they are read at the same
 * positions with no bounds check.
 */
#include "host/terminal/cell_grid.h"

#include <optional>

#include "host/terminal/cp437.h"

namespace intro {

namespace {

// Unchanged cells this short between two changed ones are written again: cheaper than a cursor
// move.
constexpr int rewrite_gap_cells = 3;

void append_number(std::string& out, std::uint32_t n) {
  out += std::to_string(n);
}

// The SGR parameters of one colour; `base` is 30 for the foreground, 40 for the background.
void append_colour(std::string& out, TermColour colour, std::uint32_t base) {
  switch (colour.kind) {
    case TermColour::Kind::terminal_default:
      append_number(out, base + 9);
      return;
    case TermColour::Kind::indexed:
      // Indexes 8 to 15 use the bright range: foreground 9 gives 30 + 60 + 9 - 8 = 91.
      if (colour.value < 8) return append_number(out, base + colour.value);
      if (colour.value < 16) return append_number(out, base + 60 + colour.value - 8);
      append_number(out, base + 8);
      out += ";5;";
      append_number(out, colour.value);
      return;
    case TermColour::Kind::direct:
      append_number(out, base + 8);
      out += ";2;";
      append_number(out, colour.value >> 16);
      out += ';';
      append_number(out, (colour.value >> 8) & 0xff);
      out += ';';
      append_number(out, colour.value & 0xff);
      return;
  }
}

struct Pen {
  TermColour fg, bg;
};

// An empty `pen` means the terminal's colours are unknown, so the first cell sets both.
void append_cell(std::string& out, const TermCell& cell, std::optional<Pen>& pen) {
  const bool fg_differs = !pen || pen->fg != cell.fg;
  const bool bg_differs = !pen || pen->bg != cell.bg;
  if (fg_differs || bg_differs) {
    out += "\x1b[";
    if (fg_differs) append_colour(out, cell.fg, 30);
    if (fg_differs && bg_differs) out += ';';
    if (bg_differs) append_colour(out, cell.bg, 40);
    out += 'm';
    pen = Pen{cell.fg, cell.bg};
  }
  append_utf8(out, cell.code == 0 ? U' ' : cell.code);
}

// The first changed cell of `row` at or after `from`, or the row's width.
int next_change(const CellGrid& shown, const CellGrid& wanted, int row, int from) {
  while (from < wanted.columns() && shown.at(from, row) == wanted.at(from, row)) ++from;
  return from;
}

}  // namespace

void append_cursor_move(std::string& out, int column, int row) {
  out += "\x1b[";
  append_number(out, static_cast<std::uint32_t>(row + 1));
  out += ';';
  append_number(out, static_cast<std::uint32_t>(column + 1));
  out += 'H';
}

std::string grid_update(const CellGrid& shown, const CellGrid& wanted) {
  std::string out;
  std::optional<Pen> pen;
  for (int row = 0; row < wanted.rows(); ++row) {
    int column = next_change(shown, wanted, row, 0);
    while (column < wanted.columns()) {
      append_cursor_move(out, column, row);
      int end = column;  // one past the run's last changed cell
      for (;;) {
        // `end` is on a changed cell here, so this steps just past it. With changes in columns 2
        // and 6, `end` is 3 and the gap 3, so one run covers both; a change in column 7 instead
        // would start a new run.
        end = next_change(shown, wanted, row, end) + 1;
        const int next = next_change(shown, wanted, row, end);
        if (next >= wanted.columns() || next - end > rewrite_gap_cells) break;
        end = next;
      }
      for (int c = column; c < end; ++c) append_cell(out, wanted.at(c, row), pen);
      column = next_change(shown, wanted, row, end);
    }
  }
  return out;
}

}  // namespace intro
