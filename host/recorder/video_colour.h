#pragma once
#include <cstdint>

#include "display/palette.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace intro {

// How a video's Y'CbCr samples stand for colours: BT.709's matrix and primaries, in full range.
// Browsers turn limited range's 219 luma steps back into 256 coarsely (chromium shows white as
// 252, 255, 252); full range's samples they turn back exactly. The transfer is marked as sRGB's,
// which the palette's colours are, so that a colour-managed player shows them unchanged.
struct VideoColour {
  static constexpr AVColorSpace matrix = AVCOL_SPC_BT709;
  static constexpr AVColorRange range = AVCOL_RANGE_JPEG;
  static constexpr AVColorPrimaries primaries = AVCOL_PRI_BT709;
  static constexpr AVColorTransferCharacteristic transfer = AVCOL_TRC_IEC61966_2_1;
};

// A colour's samples in that encoding, the chroma ones in 1/256ths so that four can be averaged
// before rounding.
struct YCbCr {
  std::uint8_t y;
  int cb_256, cr_256;
};
YCbCr ycbcr_of(Rgb8 colour);

}  // namespace intro
