/*
 * Checks how a paletted frame is stretched onto a window: the sampling of one axis, partial
 * against whole redraws, the colours and place of the drawn pixels, and the size a window opens
 * at. axis_taps is tested alone first; the drawing tests then go through PictureScaler, which
 * draws into a buffer the test owns, output.width pixels a row. Random frames come from fixed
 * seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <random>

#include "display/frame_change.h"
#include "display/palette.h"
#include "host/window/picture_scaler.h"

namespace intro {
namespace {

struct Fit {
  int frame_px, picture_px;
};

// The graphics and text screens' axes onto the window sizes that matter: exact multiples, and
// the 4:3 heights that are not (3.6, 4.8, 2.4 and 1.8 output rows a frame row).
const Fit fits[] = {{320, 960}, {200, 720},  {320, 1280}, {200, 960}, {400, 960},
                    {400, 720}, {200, 1080}, {320, 1440}, {200, 150}, {400, 1200}};

TEST(PictureScaler, every_frame_pixel_gets_a_solid_run_of_even_length_and_only_borders_blend) {
  for (const Fit fit : fits) {
    SCOPED_TRACE(std::to_string(fit.frame_px) + " -> " + std::to_string(fit.picture_px));
    // One tap stands for each output pixel. Weight 0 takes a single frame pixel as it is, while
    // another weight, below 256, mixes two neighbours.
    const auto taps = axis_taps(fit.frame_px, fit.picture_px);
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(fit.picture_px));
    std::vector<int> solid(static_cast<std::size_t>(fit.frame_px), 0);
    int previous = 0;
    for (const Tap& tap : taps) {
      ASSERT_GE(tap.first, previous);  // the frame is walked in order
      ASSERT_LE(tap.first, fit.frame_px - 1);
      if (tap.weight == 0) {
        ASSERT_EQ(tap.second, tap.first);
        ++solid[static_cast<std::size_t>(tap.first)];
      } else {
        ASSERT_EQ(tap.second, tap.first + 1) << "a blend of pixels that are not neighbours";
        ASSERT_LT(tap.weight, 256);
      }
      previous = tap.first;
    }
    const auto [fewest, most] = std::minmax_element(solid.begin(), solid.end());
    // In 200 -> 150 there are fewer output pixels than frame pixels, so not every frame pixel can
    // have a solid one.
    if (fit.picture_px >= fit.frame_px) {
      EXPECT_GE(*fewest, 1);
      EXPECT_LE(*most - *fewest, 1) << "rows of uneven height";
    }
    // For 320 -> 960, at least 3 solid pixels each already make up all 960, which leaves none to
    // blend.
    if (fit.picture_px % fit.frame_px == 0) {
      EXPECT_EQ(*fewest, fit.picture_px / fit.frame_px) << "an exact multiple needs no blending";
    }
  }
}

Frame random_frame(int width, int height, std::mt19937& random) {
  Frame frame{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
  for (auto& index : frame.indices) index = static_cast<std::uint8_t>(random() % 256);
  return frame;
}

// Drawing only what changed must leave the output exactly as drawing everything anew would.
TEST(PictureScaler, redrawing_the_changed_region_equals_drawing_everything) {
  std::mt19937 random(7);
  for (const Size output : {Size{1280, 960}, Size{1000, 700}, Size{961, 1300}}) {
    PictureScaler scaler({320, 200}, output);
    // Never cleared between rounds, so a pixel that a partial draw wrongly misses keeps its old
    // colour and shows in the comparison.
    std::vector<std::uint32_t> partial(static_cast<std::size_t>(output.width * output.height));
    Frame frame = random_frame(320, 200, random);
    scaler.draw(frame, {0, 0, 320, 200}, partial.data(), output.width);
    for (int round = 0; round < 20; ++round) {
      Frame next = frame;
      const int x = static_cast<int>(random() % 320), y = static_cast<int>(random() % 200);
      const int w = 1 + static_cast<int>(random() % 8), h = 1 + static_cast<int>(random() % 8);
      for (int j = y; j < std::min(y + h, 200); ++j)
        for (int i = x; i < std::min(x + w, 320); ++i)
          next.indices[static_cast<std::size_t>(j * 320 + i)] =
              static_cast<std::uint8_t>(random() % 256);
      // An output pixel at the region's border can mix a changed frame pixel with an unchanged
      // neighbour, so it has to be redrawn too.
      scaler.draw(next, changed_rect(frame, next), partial.data(), output.width);
      std::vector<std::uint32_t> whole(partial.size());
      scaler.draw(next, {0, 0, 320, 200}, whole.data(), output.width);
      ASSERT_EQ(partial, whole) << output.width << " x " << output.height << ", round " << round;
      frame = next;
    }
  }
}

TEST(PictureScaler, solid_pixels_show_the_palette_colour_exactly_and_the_letterbox_is_untouched) {
  const Size output{1600, 960};  // a wide window: 160 pixels of letterbox each side
  PictureScaler scaler({320, 200}, output);
  EXPECT_EQ(scaler.picture(), (Rect{160, 0, 1280, 960}));
  std::mt19937 random(3);
  const Frame frame = random_frame(320, 200, random);
  // The top byte 0x12 differs from the opaque 0xff of drawn pixels, so no drawn pixel can pass for
  // an untouched one.
  constexpr std::uint32_t untouched = 0x12345678u;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(output.width * output.height), untouched);
  scaler.draw(frame, {0, 0, 320, 200}, out.data(), output.width);
  for (int y = 0; y < output.height; ++y)
    for (int x : {0, 159, 1440, 1599})
      ASSERT_EQ(out[static_cast<std::size_t>(y * output.width + x)], untouched) << x << ", " << y;
  // Each frame pixel's place is 4 x 4.8 output pixels; its centre shows its palette colour
  // unblended and opaque, in the 0xAARRGGBB order of the window's pixels.
  for (int fy = 0; fy < 200; ++fy)
    for (int fx = 0; fx < 320; ++fx) {
      // Frame row 1 covers output rows 4.8 to 9.6, and its centre, 1.5 * 4.8 = 7.2, gives row 7,
      // away from the blended borders.
      const int x = 160 + static_cast<int>((fx + 0.5) * 4), y = static_cast<int>((fy + 0.5) * 4.8);
      const std::uint32_t got = out[static_cast<std::size_t>(y * output.width + x)];
      const Rgb8 want = palette_rgb(frame.at(fx, fy));
      ASSERT_EQ(got >> 24, 0xffu) << fx << ", " << fy;
      ASSERT_EQ((Rgb8{static_cast<std::uint8_t>(got >> 16), static_cast<std::uint8_t>(got >> 8),
                      static_cast<std::uint8_t>(got)}),
                want)
          << fx << ", " << fy;
    }
}

TEST(PictureGeometry, the_window_opens_at_the_largest_comfortable_4_3_size) {
  struct Case {
    Size usable, window;
  };
  // The first five results are multiples of 320 x 240 that stay below the usable height: 2560 x
  // 1440 gives 1600 x 1200, not 1920 x 1440, which would fill it. Where not even one multiple
  // fits, as in 300 x 200, the height is used whole and the width is 200 * 4 / 3, cut to 266.
  const Case cases[] = {
      {{1920, 1080}, {1280, 960}}, {{2560, 1440}, {1600, 1200}}, {{1024, 768}, {960, 720}},
      {{1280, 800}, {960, 720}},   {{800, 600}, {640, 480}},     {{300, 200}, {266, 200}},
  };
  for (const Case& c : cases) {
    const Size got = initial_window_size(c.usable);
    EXPECT_EQ(got, c.window) << c.usable.width << " x " << c.usable.height;
  }
}

}  // namespace
}  // namespace intro
