#pragma once
#include <cstdint>

#include "display/palette.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace intro {

// How a video's Y'CbCr samples stand for colours: BT.709's matrix, primaries and transfer in the
// limited range, the tags every player and site assumes when it reads none, so that a player that
// ignores them shows the same colours as one that honours them.
struct VideoColour {
  static constexpr AVColorSpace matrix = AVCOL_SPC_BT709;
  static constexpr AVColorRange range = AVCOL_RANGE_MPEG;
  static constexpr AVColorPrimaries primaries = AVCOL_PRI_BT709;
  static constexpr AVColorTransferCharacteristic transfer = AVCOL_TRC_BT709;
};

// A colour's samples in that encoding, the chroma ones in 1/256ths so that four can be averaged
// before rounding.
struct YCbCr {
  std::uint8_t y;
  int cb_256, cr_256;
};
YCbCr ycbcr_of(Rgb8 colour);

}  // namespace intro
