#pragma once
#include <cstdint>
#include <vector>

#include "display/frame.h"
#include "display/geometry.h"

namespace intro {

// The picture of `size` cut into blocks of `block` x `block` pixels, row by row, the last row and
// column cut short by the picture's edges.
struct BlockGrid {
  int columns = 0, rows = 0;
  std::vector<std::uint8_t> changed;  // 1 where a block shows a screen pixel that changed

  std::uint8_t at(int column, int row) const {
    return changed[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                   static_cast<std::size_t>(column)];
  }
};

// Which blocks of a picture of `size`, scaled from the screen as scale_into scales it, show a
// pixel that differs between the screens `before` and `after`: every block when their sizes
// differ. Encoders told which blocks stayed the same code those as copies of the last picture.
BlockGrid changed_blocks(const Frame& before, const Frame& after, Size size, int block);

}  // namespace intro
