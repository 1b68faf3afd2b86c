/*
 * Compares two frames a row at a time with memcmp and looks at single pixels only in rows that
 * differ, widening one bounding box as it goes down the picture.
 */
#include "host/window/frame_damage.h"

#include <algorithm>
#include <cstring>

namespace intro {

Rect changed_region(const Frame& before, const Frame& after) {
  if (before.width != after.width || before.height != after.height ||
      before.indices.size() != after.indices.size())
    return {0, 0, after.width, after.height};
  int left = after.width, right = -1, top = -1, bottom = -1;
  const auto width = static_cast<std::size_t>(after.width);
  for (int y = 0; y < after.height; ++y) {
    const std::uint8_t* a = before.indices.data() + static_cast<std::size_t>(y) * width;
    const std::uint8_t* b = after.indices.data() + static_cast<std::size_t>(y) * width;
    if (std::memcmp(a, b, width) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    // Neither scan needs a bounds check: memcmp has just found a differing byte in this row, so
    // both stop within its width.
    int x = 0;
    while (a[x] == b[x]) ++x;
    left = std::min(left, x);
    x = after.width - 1;
    while (a[x] == b[x]) --x;
    right = std::max(right, x);
  }
  if (top < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace intro
