#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace intro {

// A colour as a terminal takes it: its own default, a 24-bit colour (0xRRGGBB) or a palette
// index (0 to 15 the terminal's 16 colours, 16 to 255 its 256-colour cube and greys).
struct TermColour {
  enum class Kind : std::uint8_t { terminal_default, direct, indexed };
  Kind kind = Kind::terminal_default;
  std::uint32_t value = 0;
  friend bool operator==(TermColour, TermColour) = default;
};

constexpr TermColour direct_colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return {TermColour::Kind::direct, (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b};
}
constexpr TermColour indexed_colour(std::uint32_t index) {
  return {TermColour::Kind::indexed, index};
}

// One character cell of the terminal. Code 0 stands for "not known", so that it differs from
// whatever the terminal shows.
struct TermCell {
  char32_t code = U' ';
  TermColour fg, bg;
  friend bool operator==(TermCell, TermCell) = default;
};

inline constexpr TermCell unknown_cell{0, {}, {}};

// The colours a terminal offers: 24-bit, its 256 palette, or its 16 colours.
enum class ColourDepth { direct, indexed_256, indexed_16 };

// The terminal's cells, row by row; columns and rows count from 0.
class CellGrid {
 public:
  CellGrid() = default;
  CellGrid(int columns, int rows, TermCell fill = {})
      : columns_(columns),
        rows_(rows),
        cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), fill) {}

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const TermCell& at(int column, int row) const { return cells_[index(column, row)]; }
  void set(int column, int row, TermCell cell) {
    if (column >= 0 && row >= 0 && column < columns_ && row < rows_)
      cells_[index(column, row)] = cell;
  }

  friend bool operator==(const CellGrid&, const CellGrid&) = default;

 private:
  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }
  int columns_ = 0;
  int rows_ = 0;
  std::vector<TermCell> cells_;
};

// The cursor to `column`, `row` (from 0).
void append_cursor_move(std::string& out, int column, int row);

// The bytes that turn a terminal showing `shown` into one showing `wanted` (same size): the runs
// of changed cells, each after a cursor move, with colour changes only where the colour changes.
// Nothing when the grids are equal.
std::string grid_update(const CellGrid& shown, const CellGrid& wanted);

}  // namespace intro
