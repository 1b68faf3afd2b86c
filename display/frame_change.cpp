/*
 * Narrows two frames of equal size to the box around their differences, first by whole rows from
 * the top and bottom, then by columns within those rows.
 */
#include "display/frame_change.h"

#include <algorithm>
#include <cstring>

namespace intro {

namespace {
const std::uint8_t* row_of(const Frame& frame, int y) {
  return frame.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
}
}  // namespace

Rect changed_rect(const Frame& before, const Frame& after) {
  if (before.width != after.width || before.height != after.height)
    return {0, 0, after.width, after.height};
  const auto row_bytes = static_cast<std::size_t>(after.width);
  const auto row_differs = [&](int y) {
    return std::memcmp(row_of(before, y), row_of(after, y), row_bytes) != 0;
  };
  int top = 0;
  while (top < after.height && !row_differs(top)) ++top;
  if (top == after.height) return {};
  // The upward search needs no bound, since row `top` is known to differ.
  int bottom = after.height;
  while (!row_differs(bottom - 1)) --bottom;
  // These start values let the first differing row set both edges; later rows are compared only
  // outside the span found so far.
  int left = after.width, right = 0;
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* a = row_of(before, y);
    const std::uint8_t* b = row_of(after, y);
    int x = 0;
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    int end = after.width;
    while (end > right && a[end - 1] == b[end - 1]) --end;
    right = std::max(right, end);
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace intro
