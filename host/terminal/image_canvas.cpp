/*
 * Keeps the last frame sent and turns each new one into the bytes for what changed. update() takes
 * whole() for the first frame, after forget() or when the frame's size changes, and otherwise
 * patch() if anything differs. patch() itself falls back to whole() for iTerm2 images, and for
 * sixels when the cell size is only assumed. For kitty and sixels the scaled pixels go through
 * `pixels_`, which the image functions then read.
 */
#include "host/terminal/image_canvas.h"

#include <algorithm>

#include "display/frame_change.h"
#include "host/terminal/cell_grid.h"
#include "host/terminal/iterm_image.h"
#include "host/terminal/kitty_image.h"
#include "host/terminal/pixel_blocks.h"
#include "host/terminal/sixel_image.h"
#include "output/png_writer.h"

namespace intro {

namespace {

// The one image this program keeps in a kitty terminal.
constexpr std::uint32_t kitty_image_id = 1;

int round_down(int value, int step) {
  return value / step * step;
}

// Holds for values from 0 up and a positive step: 17 in steps of 8 gives 24.
int round_up(int value, int step) {
  return (value + step - 1) / step * step;
}

// The image over `place`, each cell `cell_px`, made smaller at the same shape where it would be
// larger than the largest.
Size image_size(Rect place, Size cell_px) {
  const double width = static_cast<double>(place.width) * cell_px.width;
  const double height = static_cast<double>(place.height) * cell_px.height;
  const Size largest = ImageCanvas::largest_image_px;
  // One scale for both sides keeps the shape: 11520 x 4320 pixels get 0.5, so the image is 5760 x
  // 2160.
  const double scale = std::min({1.0, largest.width / width, largest.height / height});
  return {std::max(1, static_cast<int>(width * scale)),
          std::max(1, static_cast<int>(height * scale))};
}

// A sixel image smaller than its place stands in the middle of the place's cells.
Rect sixel_place(Rect place, Size image_px, Size cell_px) {
  // A partly covered cell counts as a whole one, but never beyond the place.
  const int columns =
      std::min(place.width, round_up(image_px.width, cell_px.width) / cell_px.width);
  const int rows =
      std::min(place.height, round_up(image_px.height, cell_px.height) / cell_px.height);
  return {place.x + (place.width - columns) / 2, place.y + (place.height - rows) / 2, columns,
          rows};
}

}  // namespace

Rect cells_around(Rect pixels, Size cell_px, Size image_px) {
  const int left = round_down(pixels.x, cell_px.width);
  const int top = round_down(pixels.y, cell_px.height);
  // The image may end inside a cell, so the edge stops there: with cells 10 wide and an image 95
  // wide, pixels 83 to 92 widen to 80 to 95.
  const int right = std::min(round_up(pixels.right(), cell_px.width), image_px.width);
  const int bottom = std::min(round_up(pixels.bottom(), cell_px.height), image_px.height);
  return {left, top, right - left, bottom - top};
}

ImageCanvas::ImageCanvas(DrawMethod method, Rect place, Size cell_px, bool cells_told)
    : method_(method),
      place_(place),
      cell_px_(cell_px),
      image_px_(image_size(place, cell_px)),
      cells_told_(cells_told) {
  // The whole image and its later patches both position the cursor from `place_`, so they share
  // this centred origin.
  if (method == DrawMethod::sixels) place_ = sixel_place(place, image_px_, cell_px);
}

std::string ImageCanvas::update(const Frame& frame) {
  const bool same_size = frame.width == sent_.width && frame.height == sent_.height;
  std::string out;
  if (!shown_ || !same_size)
    out = whole(frame);
  else if (const Rect changed = changed_rect(sent_, frame); !changed.empty())
    out = patch(frame, changed);
  // Kept for the next comparison, which must be against what the terminal now shows.
  sent_ = frame;
  shown_ = true;
  return out;
}

std::string ImageCanvas::whole(const Frame& frame) {
  std::string out;
  append_cursor_move(out, place_.x, place_.y);
  if (method_ == DrawMethod::iterm)
    return out + iterm_image(png_of({frame.width, frame.height}, frame.indices), place_.size());
  scale_blocks(frame, image_px_, Rect::of(image_px_), pixels_);
  if (method_ == DrawMethod::kitty)
    return out + kitty_image(kitty_image_id, pixels_, image_px_, place_.size());
  return out + sixel_image(pixels_, image_px_);
}

std::string ImageCanvas::patch(const Frame& frame, Rect changed) {
  if (method_ == DrawMethod::iterm) return whole(frame);
  Rect area = blocks_of(frame, image_px_, changed);
  if (method_ == DrawMethod::kitty) {
    scale_blocks(frame, image_px_, area, pixels_);
    return kitty_patch(kitty_image_id, pixels_, area);
  }
  if (!cells_told_) return whole(frame);
  // Widening to whole cells comes before scaling and makes the divisions below exact: x = 80 with
  // cells 10 wide is column 8.
  area = cells_around(area, cell_px_, image_px_);
  scale_blocks(frame, image_px_, area, pixels_);
  std::string out;
  append_cursor_move(out, place_.x + area.x / cell_px_.width, place_.y + area.y / cell_px_.height);
  return out + sixel_image(pixels_, area.size());
}

}  // namespace intro
