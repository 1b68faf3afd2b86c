/*
 * Picks the encoder class by the codec's library: libvpx gets the VP9 encoder, any other value the
 * x264 one.
 */
#include "host/recorder/video_encoder_choice.h"

#include "host/recorder/vp9_encoder.h"
#include "host/recorder/x264_encoder.h"

namespace intro {

std::unique_ptr<VideoEncoder> make_video_encoder(const VideoCodec& codec, const VideoShape& shape) {
  if (codec.library == VideoLibrary::libvpx) return std::make_unique<Vp9Encoder>(codec, shape);
  return std::make_unique<X264Encoder>(codec, shape);
}

}  // namespace intro
