#include "host/recorder/video_codec.h"

#include <stdexcept>

namespace intro {

// Chosen by measuring the whole show at 1600 x 1200 in Debian's chromium: the settings that keep
// every screen pixel's colour within 4 of the palette's at the centre of its block, at the least
// time and size. The bench script hands ffmpeg the same settings; keep the two alike.
const VideoCodec& video_codec_of(RecordFormat format) {
  // No adaptive quantisation, psychovisual tuning or deblocking: they spend the bits on what
  // camera pictures need and smear the blocks' edges; chroma a little finer than luma, since the
  // palette's colours are saturated.
  static const VideoCodec mp4{
      "libx264",
      AV_PIX_FMT_YUV420P,
      {{"preset", "veryfast"},
       {"crf", "14"},
       {"x264-params", "aq-mode=0:psy=0:deblock=0,0:chroma-qp-offset=-4:mbtree=0"}},
      "mp4",
      32,
      1};
  // libvpx's encoders each clear a large working area; fewer of them, with two threads each,
  // finish sooner. Its screen-content mode and sharpest loop filter keep the blocks crisp.
  static const VideoCodec webm{"libvpx-vp9",
                               AV_PIX_FMT_YUV420P,
                               {{"deadline", "realtime"},
                                {"cpu-used", "8"},
                                {"crf", "2"},
                                {"lag-in-frames", "0"},
                                {"aq-mode", "0"},
                                {"row-mt", "1"},
                                {"tile-columns", "1"},
                                {"sharpness", "7"},
                                {"tune-content", "screen"}},
                               "webm",
                               8,
                               2};
  // H.264's lossless mode on the RGB bytes themselves: decoded, every pixel is the palette's.
  static const VideoCodec mkv{
      "libx264rgb", AV_PIX_FMT_BGR0, {{"preset", "superfast"}, {"qp", "0"}}, "matroska", 32, 1};
  switch (format) {
    case RecordFormat::mp4:
      return mp4;
    case RecordFormat::webm:
      return webm;
    case RecordFormat::mkv:
      return mkv;
    case RecordFormat::gif:
      break;
  }
  throw std::logic_error("a GIF is no video");
}

}  // namespace intro
