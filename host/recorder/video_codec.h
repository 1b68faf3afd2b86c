#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "host/host_settings.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace intro {

// How one video format is made: libavcodec's encoder and its settings, the pixels it takes,
// libavformat's container, and how the work is shared: at most `stretches` encoders side by side,
// each with `threads` threads.
struct VideoCodec {
  const char* encoder;
  AVPixelFormat pixels;
  std::vector<std::pair<const char*, const char*>> options;  // the encoder's own, by name
  const char* muxer;
  std::size_t stretches;
  int threads;
};

// The codec of each video format; not of RecordFormat::gif.
const VideoCodec& video_codec_of(RecordFormat format);

}  // namespace intro
