#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/frame.h"
#include "display/geometry.h"
#include "host/terminal/draw_method.h"

namespace intro {

// The picture as an image in sixels, kitty graphics or iTerm2's inline images over a place of
// whole cells. Sixels and kitty images show each screen pixel as a crisp block of the terminal's
// pixels; the first image is sent whole, and after it only the part that changed: for sixels the
// changed cells (a sixel image starts at a cell), for kitty the changed pixels, written into the
// image the terminal keeps. A sixel image of changed cells lands where the terminal's cells are:
// where the terminal does not tell their size, every change is the whole image, which lands where
// it should at any cell size. An image larger than `largest_image_px` is made smaller, at the same
// shape: kitty's is still shown over the whole place, a sixel image stands centred in it. iTerm2's
// protocol keeps no image to change: each changed screen is
// sent whole at its own size (320 x 200) and the terminal scales it to the place.
class ImageCanvas {
 public:
  // The picture at 4:3 as large as the largest displays (8K, 7680 x 4320) show it, each screen
  // pixel a block of 18 x 21.6 terminal pixels: no terminal shows more of it.
  static constexpr Size largest_image_px{5760, 4320};

  // `method` is sixels, kitty or iterm; `place` in cells; `cell_px` the size of one cell in pixels,
  // as the terminal tells it when `cells_told`, else as assumed.
  ImageCanvas(DrawMethod method, Rect place, Size cell_px, bool cells_told = true);

  // The bytes that bring the terminal from what it shows to `frame`; empty when nothing changed.
  std::string update(const Frame& frame);
  // The terminal no longer shows the image (its screen was cleared): the next update is whole.
  void forget() { shown_ = false; }

 private:
  std::string whole(const Frame& frame);
  std::string patch(const Frame& frame, Rect changed);

  DrawMethod method_;
  Rect place_;
  Size cell_px_;
  Size image_px_;
  bool cells_told_;
  Frame sent_;
  bool shown_ = false;
  std::vector<std::uint8_t> pixels_;
};

// The smallest rectangle of whole cells holding `pixels`, inside an image of `image_px`.
Rect cells_around(Rect pixels, Size cell_px, Size image_px);

}  // namespace intro
