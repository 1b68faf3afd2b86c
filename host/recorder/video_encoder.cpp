#include "host/recorder/video_encoder.h"

namespace intro {

Ratio sample_aspect_ratio_of(const VideoShape& shape) {
  return reduced(std::int64_t{shape.display.width} * shape.size.height,
                 std::int64_t{shape.display.height} * shape.size.width);
}

}  // namespace intro
