#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "display/geometry.h"
#include "host/host_settings.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace intro {

// The library a format's encoder is reached through: x264 or libvpx, each through its own
// interface, which can be told what stayed the same.
enum class VideoLibrary { x264, libvpx };

// How one video format is made: the encoder's library and its settings, the pixels it takes, the
// container, and how the work is shared: the video cut into at most `stretches`, each
// starting at a multiple of the encoder's own `key_frame_interval`, each with an encoder of
// `threads` threads (always as many, so that the bytes do not depend on the machine); an
// encoder's working memory is about `encoder_bytes_per_pixel` for each pixel of the picture.
struct VideoCodec {
  VideoLibrary library;
  AVPixelFormat pixels;
  std::vector<std::pair<const char*, const char*>> options;  // the encoder's own, by name
  // Those that differ where each screen pixel is a block of only 2 x 2 (a raw lossy video), whose
  // colours the coder's usual errors would carry past 4.
  std::vector<std::pair<const char*, const char*>> small_block_options;
  const char* muxer;
  std::size_t stretches;
  std::size_t key_frame_interval;
  int threads;
  double encoder_bytes_per_pixel;
};

// The codec of each video format; not of RecordFormat::gif.
const VideoCodec& video_codec_of(RecordFormat format);

// The encoders' memory that a video may take at once, whatever the machine: enough for five of the
// largest, VP9's at the default size, so that a WebM's stretches all run at once.
inline constexpr double video_memory_budget_bytes = 900e6;

// How many of `codec`'s encoders of pictures of `size` may run at once on `cores` cores: one a
// core, and no more than the memory budget holds (at least one). How many run at once never
// changes a video's bytes.
std::size_t encoders_at_once(const VideoCodec& codec, Size size, std::size_t cores);

}  // namespace intro
