#include "host/recorder/video_encoder.h"

#include "host/recorder/libavcodec_encoder.h"

namespace intro {

std::unique_ptr<VideoEncoder> make_video_encoder(const VideoCodec& codec, const VideoShape& shape) {
  return std::make_unique<LibavcodecEncoder>(codec, shape);
}

}  // namespace intro
