/*
 * Maps between a frame and its enlarged image in both directions: scale_blocks finds the frame
 * pixel for each image pixel, and blocks_of finds the image pixels for a frame rectangle. Both
 * round by pixel centres with exact integer formulas that are each other's inverse, so the area
 * blocks_of gives for a changed rectangle is just what scale_blocks must draw again.
 */
#include "host/terminal/pixel_blocks.h"

#include <algorithm>

namespace intro {

namespace {

// The frame pixel under the centre of image pixel `p`, along one axis.
int under_centre(int p, int frame_length, int image_length) {
  // Doubling keeps the half pixel of the centre whole. From 320 to 800, p = 3 gives 7 * 320 / 1600
  // = 1.
  return static_cast<int>((2 * static_cast<std::int64_t>(p) + 1) * frame_length /
                          (2 * static_cast<std::int64_t>(image_length)));
}

// The first image pixel whose centre lies on frame pixel `i` or a later one, along one axis.
int first_centred_on(int i, int frame_length, int image_length) {
  const std::int64_t twice_frame = 2 * static_cast<std::int64_t>(frame_length);
  const std::int64_t from = 2 * static_cast<std::int64_t>(i) * image_length - frame_length;
  // Rounds up. From 320 to 800, i = 1 gives (1280 + 639) / 640 = 2, the first pixel under_centre
  // maps to 1.
  return static_cast<int>(std::max<std::int64_t>(0, (from + twice_frame - 1) / twice_frame));
}

}  // namespace

void scale_blocks(const Frame& frame, Size image_px, Rect area, std::vector<std::uint8_t>& out) {
  out.resize(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
  std::vector<int> columns(static_cast<std::size_t>(area.width));
  for (int x = area.x; x < area.right(); ++x)
    columns[static_cast<std::size_t>(x - area.x)] = under_centre(x, frame.width, image_px.width);
  std::uint8_t* dest = out.data();
  for (int y = area.y; y < area.bottom(); ++y) {
    const std::uint8_t* source = frame.indices.data() + static_cast<std::size_t>(under_centre(
                                                            y, frame.height, image_px.height)) *
                                                            static_cast<std::size_t>(frame.width);
    for (const int column : columns) *dest++ = source[column];
  }
}

Rect blocks_of(const Frame& frame, Size image_px, Rect r) {
  const int left = first_centred_on(r.x, frame.width, image_px.width);
  const int top = first_centred_on(r.y, frame.height, image_px.height);
  // The end is where the next frame pixel's block starts, so neighbouring rectangles meet without
  // gap or overlap.
  const int right =
      std::min(first_centred_on(r.right(), frame.width, image_px.width), image_px.width);
  const int bottom =
      std::min(first_centred_on(r.bottom(), frame.height, image_px.height), image_px.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace intro
