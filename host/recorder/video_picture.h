#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "display/frame.h"
#include "host/recorder/changed_blocks.h"
#include "host/recorder/video_colour.h"
#include "output/picture.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace intro {

// An encoder's picture in memory: each plane's first row and the bytes from a row to the next
// (Y', Cb and Cr, or G, B and R).
struct PicturePlanes {
  std::array<std::uint8_t*, 3> data{};
  std::array<int, 3> stride{};
};

// Paints screen frames into an encoder's pictures of `size`, each screen pixel a block of whole
// picture pixels as scale_into makes them, in Y'CbCr 4:2:0 (VideoColour) or in the palette's own
// RGB bytes, a plane of each (G, B and R, as H.264 codes RGB).
// Only what changed since the last frame painted is painted again.
class VideoPicture {
 public:
  VideoPicture(Size size, AVPixelFormat format);

  // The size of the blocks whose changes paint tells.
  static constexpr int block_size = 16;

  // Brings `picture` (writable, and showing the last frame painted, if any) to show `frame`;
  // gives the blocks of block_size x block_size pixels that now show something else.
  BlockGrid paint(const Frame& frame, const PicturePlanes& picture);

 private:
  Rect region_to_paint(const Frame& frame) const;
  void paint_ycbcr(Rect r, const PicturePlanes& picture) const;
  void paint_gbr(Rect r, const PicturePlanes& picture) const;

  Size size_;
  AVPixelFormat format_;
  std::array<YCbCr, 256> ycbcr_{};
  Frame last_;
  bool painted_any_ = false;
  std::vector<std::uint8_t> indices_;  // of the region being painted
};

}  // namespace intro
