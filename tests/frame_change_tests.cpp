/*
 * Checks changed_rect and Frame's equality on tables of small cases. Each case starts from two
 * all-black frames made by black_frame, recolours the listed pixels in the second one only, and
 * compares the result with a value written by hand. Since the frames start out equal wherever
 * their sizes match, the listed pixels are the whole difference between them. The case's label is
 * printed when its check fails.
 */
#include <gtest/gtest.h>

#include <vector>

#include "display/frame_change.h"

namespace intro {
namespace {

// Fills the frame with palette index 0, one byte a pixel in rows. A size of 0 by 0 gives a frame
// without pixels, which the equality test relies on.
Frame black_frame(Size size) {
  return {size.width, size.height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(size.width * size.height), 0)};
}

TEST(FrameChange, the_changed_rect_bounds_exactly_the_pixels_that_differ) {
  constexpr Size graphics{320, 200}, text{320, 400};
  struct Case {
    const char* what;
    Size before, after;
    // Coordinates must lie inside `after`, because the loop below indexes with them unchecked.
    std::vector<Point> changed;  // pixels of `after` that differ, where the sizes are the same
    // Both edges count: columns 5 to 300 and rows 10 to 12 give a width of 300 - 5 + 1 = 296 and a
    // height of 3.
    Rect want;
  };
  const Case cases[] = {
      {"nothing changed", graphics, graphics, {}, {}},
      {"one pixel", graphics, graphics, {{7, 3}}, {7, 3, 1, 1}},
      {"the first pixel", graphics, graphics, {{0, 0}}, {0, 0, 1, 1}},
      {"the last pixel", graphics, graphics, {{319, 199}}, {319, 199, 1, 1}},
      {"two pixels far apart", graphics, graphics, {{5, 10}, {300, 12}}, {5, 10, 296, 3}},
      // The rows further down reach further left and right than the first changed row.
      {"widening rows", graphics, graphics, {{100, 5}, {50, 7}, {250, 8}}, {50, 5, 201, 4}},
      // Unchanged rows between changed ones still lie inside.
      {"a gap of rows", graphics, graphics, {{10, 20}, {10, 180}}, {10, 20, 1, 161}},
      {"opposite corners", graphics, graphics, {{0, 0}, {319, 199}}, {0, 0, 320, 200}},
      {"on the text screen", text, text, {{3, 399}}, {3, 399, 1, 1}},
      {"graphics to text: another screen is all new", graphics, text, {}, {0, 0, 320, 400}},
      {"text to graphics", text, graphics, {}, {0, 0, 320, 200}},
  };
  for (const Case& c : cases) {
    const Frame before = black_frame(c.before);
    Frame after = black_frame(c.after);
    // Index 9 differs from the black 0, and that is all the test needs of it. In a 320 by 200
    // frame the pixel {319, 199} is index 199 * 320 + 319 = 63999, the last one.
    for (const Point p : c.changed)
      after.indices[static_cast<std::size_t>(p.y * after.width + p.x)] = 9;
    EXPECT_EQ(changed_rect(before, after), c.want) << c.what;
  }
}

TEST(FrameChange, frames_are_equal_only_in_size_and_every_pixel) {
  struct Case {
    const char* what;
    Size before, after;
    std::vector<Point> changed;
    bool equal;
  };
  const Case cases[] = {
      {"the same", {320, 200}, {320, 200}, {}, true},
      {"the first pixel", {320, 200}, {320, 200}, {{0, 0}}, false},
      {"the last pixel", {320, 200}, {320, 200}, {{319, 199}}, false},
      // As many pixels, all black, but another shape.
      {"turned on its side", {4, 6}, {6, 4}, {}, false},
      {"both empty", {0, 0}, {0, 0}, {}, true},
      {"empty and not", {0, 0}, {1, 1}, {}, false},
  };
  for (const Case& c : cases) {
    const Frame before = black_frame(c.before);
    Frame after = black_frame(c.after);
    for (const Point p : c.changed)
      after.indices[static_cast<std::size_t>(p.y * after.width + p.x)] = 9;
    EXPECT_EQ(before == after, c.equal) << c.what;
    // Asked both ways round, so that an answer that depends on which frame stands on the left is
    // caught.
    EXPECT_EQ(after == before, c.equal) << c.what;
  }
}

}  // namespace
}  // namespace intro
