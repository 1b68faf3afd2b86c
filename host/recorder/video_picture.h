#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "display/frame.h"
#include "host/recorder/video_colour.h"
#include "output/picture.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace intro {

// Paints screen frames into an encoder's pictures of `size`, each screen pixel a block of whole
// picture pixels as scale_into makes them, in Y'CbCr 4:2:0 (VideoColour) or in BGR0 bytes.
// Only what changed since the last frame painted is painted again.
class VideoPicture {
 public:
  VideoPicture(Size size, AVPixelFormat format);

  // Brings `picture` (writable, and showing the last frame painted, if any) to show `frame`.
  void paint(const Frame& frame, AVFrame& picture);

 private:
  Rect region_to_paint(const Frame& frame) const;
  void paint_ycbcr(Rect r, AVFrame& picture) const;
  void paint_bgr0(Rect r, AVFrame& picture) const;

  Size size_;
  AVPixelFormat format_;
  std::array<YCbCr, 256> ycbcr_{};
  Frame last_;
  bool painted_any_ = false;
  std::vector<std::uint8_t> indices_;  // of the region being painted
};

}  // namespace intro
