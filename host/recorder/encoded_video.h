#pragma once
#include <cstdint>
#include <numeric>
#include <vector>

#include "display/geometry.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace intro {

// A ratio of two whole numbers, as time bases, frame rates and pixel shapes are.
struct Ratio {
  int num, den;
};

// `num` / `den` in lowest terms.
inline Ratio reduced(std::int64_t num, std::int64_t den) {
  const std::int64_t common = std::gcd(num, den);
  return {static_cast<int>(num / common), static_cast<int>(den / common)};
}

// The coding of a video stream.
enum class VideoCoding { h264, vp9 };

// One coded frame, shown from `pts` for `duration` (in the stream's time base).
struct EncodedFrame {
  std::vector<std::uint8_t> bytes;
  std::int64_t pts = 0, duration = 0;
  bool key = false;
};

// How a stream's samples stand for colours: the codes of ITU-T H.273, which libav's enums carry.
struct StreamColour {
  AVColorSpace matrix;
  AVColorRange range;
  AVColorPrimaries primaries;
  AVColorTransferCharacteristic transfer;
  AVChromaLocation chroma;
};

// What a container needs to know of a coded stream.
struct VideoStream {
  VideoCoding coding;
  AVPixelFormat pixels;
  std::vector<std::uint8_t> headers;  // the codec's, kept outside the frames; may be empty
  Size size;
  Size display;  // the size to show the pictures at
  Ratio time_base, frame_rate, sample_aspect;
  StreamColour colour;
  int profile = 0, level = 0;  // H.264's, from its sequence parameters
};

}  // namespace intro
