#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "display/frame.h"
#include "host/window/picture_geometry.h"

namespace intro {

// Where one output pixel of an axis takes its colour: `first` and `second` are neighbouring frame
// pixels, blended with `weight` 256ths of `second`.
struct Tap {
  int first = 0, second = 0;
  int weight = 0;
  friend bool operator==(Tap, Tap) = default;
};

// How `frame_px` frame pixels fill `picture_px` output pixels along one axis: each frame pixel is
// enlarged by the smallest whole factor that reaches the picture, and that enlargement is scaled
// smoothly to the picture. Every frame pixel keeps a solid core; only output pixels on the border
// between two frame pixels blend them, so no pixel is smeared and all come out equally tall.
std::vector<Tap> axis_taps(int frame_px, int picture_px);

// Draws frames in the palette's colours onto an output of 0xAARRGGBB pixels, the picture centred at
// 4:3 in it. Only the part of the output that a changed part of the frame reaches needs drawing
// again.
class PictureScaler {
 public:
  PictureScaler(Size frame, Size output);

  Size frame() const { return frame_; }
  Size output() const { return output_; }
  Rect picture() const { return picture_; }

  // The output pixels whose colour depends on the frame pixels of `region`.
  Rect output_region(Rect region) const;

  // Draws the output pixels of output_region(region) from `frame`, into `pixels`, whose rows are
  // `pitch_px` pixels apart. The letterbox around the picture is left alone.
  void draw(const Frame& frame, Rect region, std::uint32_t* pixels, int pitch_px);

 private:
  const std::uint32_t* scaled_row(const Frame& frame, int frame_y, int first_column, int columns,
                                  int slot);

  Size frame_;
  Size output_;
  Rect picture_;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  // The last two frame rows scaled across, kept for the output rows that blend them.
  std::array<std::vector<std::uint32_t>, 2> row_cache_;
  std::array<int, 2> cached_row_{-1, -1};
};

}  // namespace intro
