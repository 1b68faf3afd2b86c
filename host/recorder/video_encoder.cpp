/*
 * Gives a pixel's shape from the picture's and the display's sizes, and pairs coded frames with
 * their durations by position.
 */
#include "host/recorder/video_encoder.h"

#include <stdexcept>

namespace intro {

Ratio sample_aspect_ratio_of(const VideoShape& shape) {
  // 640 x 480 shown at 800 x 480 gives 384000 : 307200, a pixel of 5 : 4.
  return reduced(std::int64_t{shape.display.width} * shape.size.height,
                 std::int64_t{shape.display.height} * shape.size.width);
}

void give_durations(std::vector<EncodedFrame>& coded, const FrameTimes& times) {
  if (coded.size() != times.size()) throw std::logic_error("the encoder dropped or added frames");
  for (std::size_t i = 0; i < coded.size(); ++i) {
    if (coded[i].pts != times[i].first) throw std::logic_error("the encoder reordered frames");
    coded[i].duration = times[i].second;
  }
}

}  // namespace intro
