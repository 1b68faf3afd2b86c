#include "host/recorder/video_colour.h"

#include <algorithm>
#include <cmath>

namespace intro {

namespace {
// BT.709's luma weights; in full range, 8-bit samples span 0 to 255, chroma centred on 128.
constexpr double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
constexpr double span = 255, chroma_mid = 128;

// A chroma sample in 1/256ths: pure blue's and red's would lie half a step past the top.
int chroma_256(double c) {
  return static_cast<int>(std::lround(std::min((chroma_mid + span * c) * 256, span * 256)));
}
}  // namespace

YCbCr ycbcr_of(Rgb8 colour) {
  const double r = colour.r / span, g = colour.g / span, b = colour.b / span;
  const double y = kr * r + kg * g + kb * b;
  return {static_cast<std::uint8_t>(std::lround(span * y)), chroma_256((b - y) / (2 * (1 - kb))),
          chroma_256((r - y) / (2 * (1 - kr)))};
}

}  // namespace intro
