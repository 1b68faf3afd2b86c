#include "host/recorder/video_colour.h"

#include <algorithm>
#include <cmath>

namespace intro {

namespace {
// BT.709's luma weights; in the limited range, 8-bit luma spans 16 to 235 and chroma 16 to 240
// around 128.
constexpr double kr = 0.2126, kb = 0.0722, kg = 1 - kr - kb;
constexpr double luma_black = 16, luma_span = 219, chroma_mid = 128, chroma_span = 224;

// A channel at either end of its range is coded a little beyond it, so that a decoder clips the
// coder's small errors away instead of showing them.
constexpr double beyond_the_ends = 6;

double channel(std::uint8_t c) {
  const double beyond = c == 0 ? -beyond_the_ends : c == 255 ? beyond_the_ends : 0;
  return (c + beyond) / 255.0;
}

int chroma_256(double c) {
  return static_cast<int>(std::lround(std::clamp(chroma_mid + chroma_span * c, 1.0, 254.0) * 256));
}
}  // namespace

YCbCr ycbcr_of(Rgb8 colour) {
  const double r = channel(colour.r), g = channel(colour.g), b = channel(colour.b);
  const double y = kr * r + kg * g + kb * b;
  return {
      static_cast<std::uint8_t>(std::lround(std::clamp(luma_black + luma_span * y, 1.0, 254.0))),
      chroma_256((b - y) / (2 * (1 - kb))), chroma_256((r - y) / (2 * (1 - kr)))};
}

}  // namespace intro
