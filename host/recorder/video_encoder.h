#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "display/frame.h"
#include "host/recorder/encoded_video.h"
#include "host/recorder/video_codec.h"

namespace intro {

// What every stretch's encoder of one video shares.
struct VideoShape {
  Size size;
  Size display;       // the size to show the pictures at, which gives the pixels' shape
  bool small_blocks;  // each screen pixel a block of only 2 x 2
  Ratio time_base;    // of the frames' times
  Ratio frame_rate;   // about how many frames a second
};

// One encoder of `codec`: takes screen frames with their times and gives the coded frames, the
// first a key frame. Throws std::runtime_error when the encoding library fails.
class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;

  // The next frame, shown from `pts` for `duration` (in the time base).
  virtual void encode(const Frame& frame, std::int64_t pts, std::int64_t duration) = 0;
  // Drains the encoder: every frame, coded, in order, each with its duration.
  virtual std::vector<EncodedFrame> finish() = 0;

  // What the container needs to know of the stream.
  virtual VideoStream stream() const = 0;
};

// The width of a pixel over its height.
Ratio sample_aspect_ratio_of(const VideoShape& shape);

// When each frame given to an encoder is shown, by pts, in the order given.
using FrameTimes = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Gives each coded frame the duration of the frame it codes: one each, in the order given, as
// encoders without reordering return them. Throws std::logic_error when they do not.
void give_durations(std::vector<EncodedFrame>& coded, const FrameTimes& times);

}  // namespace intro
