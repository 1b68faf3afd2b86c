/*
 * Compares two screens pixel by pixel and marks the blocks of the scaled picture in which each run
 * of differing pixels lands.
 */
#include "host/recorder/changed_blocks.h"

#include <algorithm>

#include "output/picture.h"

namespace intro {

namespace {

void mark(BlockGrid& grid, Rect r, int block) {
  // The division takes the last pixel inside, not the edge: y 16 to bottom 32 with blocks of 16
  // marks only row 1, as 31 / 16 is 1.
  for (int row = r.y / block; row <= (r.bottom() - 1) / block; ++row)
    std::fill_n(grid.changed.begin() + row * grid.columns + r.x / block,
                (r.right() - 1) / block - r.x / block + 1, std::uint8_t{1});
}

}  // namespace

BlockGrid changed_blocks(const Frame& before, const Frame& after, Size size, int block) {
  BlockGrid grid{(size.width + block - 1) / block, (size.height + block - 1) / block, {}};
  grid.changed.assign(static_cast<std::size_t>(grid.columns * grid.rows),
                      before.width == after.width && before.height == after.height ? 0 : 1);
  // Nothing is marked yet, so a 1 in front means the sizes differ; testing for empty first keeps
  // front() valid.
  if (grid.changed.empty() || grid.changed.front() == 1) return grid;
  // Each run of changed pixels along a screen row marks the blocks its picture pixels lie in.
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width;) {
      if (before.at(x, y) == after.at(x, y)) {
        ++x;
        continue;
      }
      const int first = x;
      while (x < after.width && before.at(x, y) != after.at(x, y)) ++x;
      const Rect r = scaled_region(after, size, {first, y, x - first, 1});
      if (!r.empty()) mark(grid, r, block);
    }
  }
  return grid;
}

}  // namespace intro
