#pragma once
#include <array>
#include <cstdint>

namespace intro {

// One character cell: a code page 437 byte and its attribute (low four bits foreground,
// next three background, top bit blink).
struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(Cell, Cell) = default;
};

// The 40 x 25 colour text screen.
class TextScreen {
 public:
  static constexpr int columns = 40;
  static constexpr int rows = 25;

  // Row and column are 1-based, as the text cursor counts them.
  Cell at(int column, int row) const { return cells_[index(column, row)]; }
  void set(int column, int row, Cell cell) { cells_[index(column, row)] = cell; }
  void fill(Cell cell) { cells_.fill(cell); }

  friend bool operator==(const TextScreen&, const TextScreen&) = default;

 private:
  static constexpr std::size_t index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * columns + (column - 1));
  }
  std::array<Cell, columns * rows> cells_{};
};

}  // namespace intro
