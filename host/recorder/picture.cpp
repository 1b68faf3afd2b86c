#include "host/recorder/picture.h"

#include <algorithm>
#include <cstring>

#include "display/graphics_screen.h"

namespace intro {

namespace {

// The first picture pixel that lies on frame pixel `i` or a later one, along one axis.
int first_covering(int i, int frame_length, int picture_length) {
  return static_cast<int>((static_cast<std::int64_t>(i) * picture_length + frame_length - 1) / frame_length);
}

// The frame pixel that picture pixel `p` lies on, along one axis.
int covered(int p, int frame_length, int picture_length) {
  return static_cast<int>(static_cast<std::int64_t>(p) * frame_length / picture_length);
}

const std::uint8_t* row_of(const Frame& frame, int y) {
  return frame.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
}

}  // namespace

PictureSize raw_picture_size() { return {GraphicsScreen::width, GraphicsScreen::height}; }

PictureSize scaled_picture_size(int scale) {
  constexpr int width_at_4_3 = 320, height_at_4_3 = 240;
  return {width_at_4_3 * scale, height_at_4_3 * scale};
}

Rect changed_rect(const Frame& before, const Frame& after) {
  if (before.width != after.width || before.height != after.height) return {0, 0, after.width, after.height};
  const auto row_bytes = static_cast<std::size_t>(after.width);
  const auto row_differs = [&](int y) { return std::memcmp(row_of(before, y), row_of(after, y), row_bytes) != 0; };
  int top = 0;
  while (top < after.height && !row_differs(top)) ++top;
  if (top == after.height) return {};
  int bottom = after.height;
  while (!row_differs(bottom - 1)) --bottom;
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
  return {left, top, right, bottom};
}

Rect picture_rect(const Frame& frame, PictureSize size, Rect r) {
  return {first_covering(r.left, frame.width, size.width), first_covering(r.top, frame.height, size.height),
          first_covering(r.right, frame.width, size.width), first_covering(r.bottom, frame.height, size.height)};
}

void scale_into(const Frame& frame, PictureSize size, Rect r, std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(r.height()));
  std::vector<int> columns(static_cast<std::size_t>(r.width()));
  for (int x = r.left; x < r.right; ++x)
    columns[static_cast<std::size_t>(x - r.left)] = covered(x, frame.width, size.width);
  std::uint8_t* dest = out.data();
  for (int y = r.top; y < r.bottom; ++y) {
    const std::uint8_t* source = row_of(frame, covered(y, frame.height, size.height));
    for (const int column : columns) *dest++ = source[column];
  }
}

}  // namespace intro
