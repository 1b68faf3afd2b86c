/*
 * Enlarges a frame of colour indices to a picture by repeating its nearest pixels. scaled_region
 * turns a frame rectangle into picture coordinates, and scale_into fills such a rectangle; their
 * roundings are matched, so both agree on which frame pixel a picture pixel shows.
 */
#include "host/recorder/picture.h"

#include <algorithm>

#include "display/graphics_screen.h"

namespace intro {

namespace {

// The first picture pixel that lies on frame pixel `i` or a later one, along one axis.
int first_covering(int i, int frame_length, int picture_length) {
  // Rounds up where covered rounds down. With 200 frame rows on 240 picture rows, row 1 starts at
  // (240 + 199) / 200 = 2, and covered gives 0 for picture row 1 but 1 for row 2.
  return static_cast<int>((static_cast<std::int64_t>(i) * picture_length + frame_length - 1) /
                          frame_length);
}

// The frame pixel that picture pixel `p` lies on, along one axis.
int covered(int p, int frame_length, int picture_length) {
  return static_cast<int>(static_cast<std::int64_t>(p) * frame_length / picture_length);
}

const std::uint8_t* row_of(const Frame& frame, int y) {
  return frame.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
}

}  // namespace

Size raw_picture_size() {
  return {GraphicsScreen::width, GraphicsScreen::height};
}

Size scaled_picture_size(int scale) {
  constexpr int width_at_4_3 = 320, height_at_4_3 = 240;
  return {width_at_4_3 * scale, height_at_4_3 * scale};
}

Rect scaled_region(const Frame& frame, Size size, Rect r) {
  // Both edges are mapped, not the width, so neighbouring regions meet without gap or overlap.
  const int left = first_covering(r.x, frame.width, size.width);
  const int top = first_covering(r.y, frame.height, size.height);
  return {left, top, first_covering(r.right(), frame.width, size.width) - left,
          first_covering(r.bottom(), frame.height, size.height) - top};
}

void scale_into(const Frame& frame, Size size, Rect r, std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
  // Column lookups are the same for each row, so the divisions are done once.
  std::vector<int> columns(static_cast<std::size_t>(r.width));
  for (int x = r.x; x < r.right(); ++x)
    columns[static_cast<std::size_t>(x - r.x)] = covered(x, frame.width, size.width);
  std::uint8_t* dest = out.data();
  for (int y = r.y; y < r.bottom(); ++y) {
    const std::uint8_t* source = row_of(frame, covered(y, frame.height, size.height));
    for (const int column : columns) *dest++ = source[column];
  }
}

}  // namespace intro
