#include "host/recorder/video_encoder.h"

#include "host/recorder/libavcodec_encoder.h"
#include "host/recorder/x264_encoder.h"

namespace intro {

std::unique_ptr<VideoEncoder> make_video_encoder(const VideoCodec& codec, const VideoShape& shape) {
  if (codec.library == VideoLibrary::x264) return std::make_unique<X264Encoder>(codec, shape);
  return std::make_unique<LibavcodecEncoder>(codec, shape);
}

}  // namespace intro
