/*
 * Scales a palette-indexed frame up to a recorded picture by letting each picture pixel take the
 * frame pixel found by integer division. One shared loop does the work for whole frames and for
 * rectangles copied out of a frame. The region calculation rounds the same ratio the other way, so
 * the picture rectangle it gives holds exactly the pixels that sample the given frame rectangle.
 */
#include "output/picture.h"

#include <algorithm>

#include "display/graphics_screen.h"

namespace intro {

namespace {

// The first picture pixel that lies on frame pixel `i` or a later one, along one axis.
int first_covering(int i, int frame_length, int picture_length) {
  // Adding frame_length - 1 rounds up. With 200 frame rows in 480 picture rows, row 1 starts at
  // (480 + 199) / 200 = 3, and covered() agrees: picture row 2 still gives 0, row 3 gives 1.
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

// Picture rectangle `r` from the pixels of the `frame`-sized screen's rectangle `held`, which lie
// row by row at `pixels`, each index `i` put as `map(i)`.
template <typename Map>
void scale_rows_into(const std::uint8_t* pixels, Size frame, Rect held, Size size, Rect r, Map map,
                     std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height));
  // The column lookup is the same for every row, so its divisions are done once. Subtracting
  // held.x makes it an offset into the held pixels, so `r` must not reach outside what `held`
  // covers.
  std::vector<int> columns(static_cast<std::size_t>(r.width));
  for (int x = r.x; x < r.right(); ++x)
    columns[static_cast<std::size_t>(x - r.x)] = covered(x, frame.width, size.width) - held.x;
  std::uint8_t* dest = out.data();
  for (int y = r.y; y < r.bottom(); ++y) {
    const int row = covered(y, frame.height, size.height) - held.y;
    const std::uint8_t* source =
        pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(held.width);
    for (const int column : columns) *dest++ = map(source[column]);
  }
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
  const int left = first_covering(r.x, frame.width, size.width);
  const int top = first_covering(r.y, frame.height, size.height);
  // Sizes are differences of rounded edges, so neighbouring rectangles meet without gap or
  // overlap: at 480 rows, frame row 0 takes rows 0 to 2 and row 1 takes rows 3 and 4.
  return {left, top, first_covering(r.right(), frame.width, size.width) - left,
          first_covering(r.bottom(), frame.height, size.height) - top};
}

void scale_into(const Frame& frame, Size size, Rect r, std::vector<std::uint8_t>& out) {
  scale_rows_into(
      frame.indices.data(), {frame.width, frame.height}, Rect::of({frame.width, frame.height}),
      size, r, [](std::uint8_t index) { return index; }, out);
}

ScreenPart part_of(const Frame& frame, Rect rect) {
  ScreenPart part{{frame.width, frame.height}, rect, {}};
  part.indices.reserve(static_cast<std::size_t>(rect.width) *
                       static_cast<std::size_t>(rect.height));
  for (int y = rect.y; y < rect.bottom(); ++y) {
    const std::uint8_t* row = row_of(frame, y) + rect.x;
    part.indices.insert(part.indices.end(), row, row + rect.width);
  }
  return part;
}

void scale_into(const ScreenPart& part, Size size, Rect r, const std::array<std::uint8_t, 256>& map,
                std::vector<std::uint8_t>& out) {
  scale_rows_into(
      part.indices.data(), part.frame, part.rect, size, r,
      [&map](std::uint8_t index) { return map[index]; }, out);
}

}  // namespace intro
