#include <gtest/gtest.h>

#include "display/pixels.h"

namespace intro {
namespace {

TEST(GraphicsScreen, read_pixel_gives_minus_one_outside_the_view) {
  Display display;
  set_graphics_mode(display);
  EXPECT_EQ(read_pixel(display, 319, 199), 0);
  EXPECT_EQ(read_pixel(display, 320, 0), -1);
  EXPECT_EQ(read_pixel(display, 0, -1), -1);
}

}  // namespace
}  // namespace intro
