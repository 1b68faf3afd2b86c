#pragma once
#include <memory>

#include "host/recorder/video_codec.h"
#include "host/recorder/video_encoder.h"

namespace intro {

// The encoder that makes `codec`'s stream.
std::unique_ptr<VideoEncoder> make_video_encoder(const VideoCodec& codec, const VideoShape& shape);

}  // namespace intro
