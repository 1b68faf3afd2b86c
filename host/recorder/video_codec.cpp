#include "host/recorder/video_codec.h"

#include <algorithm>
#include <stdexcept>

namespace intro {

// Chosen by measuring the whole show at 1600 x 1200: the settings that keep every screen pixel's
// colour within 4 of the palette's at the centre of its block in every frame (bench/video_errors),
// at the least time and size. The bench script hands ffmpeg the same settings; keep the two alike.
// Each codec's memory figure is an encoder's peak at that size over its picture's pixels.
const VideoCodec& video_codec_of(RecordFormat format) {
  // No psychovisual tuning or deblocking: they spend the bits on what camera pictures need and
  // smear the blocks' edges; chroma a little finer than luma, since the palette's colours are
  // saturated. From x264's fastest preset, which makes no half-pixel planes of every picture (most
  // of the work when little changes, and motion here is whole pixels), back what pays for itself
  // on these blocks: CABAC, 8 x 8 transforms and every partition (the 5 x 6 blocks fit no
  // macroblock). A constant quantiser, not a constant quality: x264 copies a block that stayed the
  // same unsearched only from a picture it coded no coarser, and a quality target moves the
  // quantiser from frame to frame (between 4 and 11 at the crf 14 this replaced, mostly 6), so that
  // most of those blocks were searched again. At 6 every block centre stays within 4 at every
  // frame. A raw video's 2 x 2 blocks keep their colour more narrowly: quantiser 4, and the
  // predicted blocks' dead zone as small as the intra blocks', so that a block's small difference
  // from its prediction is coded, not dropped (the default let a saturated red fall 5 short). A key
  // frame costs some 21 kB here, so the stretches start only where x264 puts one anyway, every 250
  // frames (five for the show), each encoder on three threads, each coding a slice of every frame.
  static const VideoCodec mp4{VideoLibrary::x264,
                              AV_PIX_FMT_YUV420P,
                              {{"preset", "ultrafast"},
                               {"qp", "6"},
                               {"psy", "0"},
                               {"chroma-qp-offset", "-6"},
                               {"cabac", "1"},
                               {"8x8dct", "1"},
                               {"partitions", "all"}},
                              {{"qp", "4"}, {"deadzone-inter", "11"}},
                              "mp4",
                              5,
                              250,
                              3,
                              17};
  // VP9 through libvpx's own interface, told before each frame which 16 x 16 blocks show what the
  // last frame showed: it codes those as copies without searching them, and never codes a block's
  // small errors anew while it stays the same. Its encoders each clear a large working area
  // (167 MB at 1600 x 1200) and spend a few milliseconds on every frame however little changed,
  // which more threads hardly share: five stretches of two threads each, starting at its own key
  // frames, every 128 frames, so that the show's ten intervals go two to a stretch. Its
  // screen-content mode and sharpest loop filter keep the blocks crisp. Quantiser 1: at 2, the
  // title's saturated purple lost 5 to 7 of its red on a few blocks of its build-up, which then
  // stayed as long as the blocks did. Speed 6 and one tile column make smaller files than speed 8
  // and two here, in no more time. Blocks of 2 x 2 (a raw video) are coded losslessly, as
  // quantiser 0 is in VP9, at speed 8, the smaller file there: the lossy coder let a saturated
  // colour's red fall 6 short, and the lossless file is half the size, the screen's flat areas
  // costing next to nothing. A lossless coder copies unchanged blocks anyway, so there it is not
  // told of them, which would only lengthen every frame's header.
  static const VideoCodec webm{VideoLibrary::libvpx,
                               AV_PIX_FMT_YUV420P,
                               {{"deadline", "realtime"},
                                {"cpu-used", "6"},
                                {"crf", "1"},
                                {"lag-in-frames", "0"},
                                {"aq-mode", "0"},
                                {"row-mt", "1"},
                                {"tile-columns", "0"},
                                {"sharpness", "7"},
                                {"tune-content", "screen"}},
                               {{"lossless", "1"}, {"crf", "0"}, {"cpu-used", "8"}},
                               "webm",
                               5,
                               128,
                               2,
                               87};
  // H.264's lossless mode on the RGB bytes themselves, in planes of G, B and R, as it codes them:
  // decoded, every pixel is the palette's. The same fastest preset as the MP4's, with CABAC and
  // every partition but without 8 x 8 transforms, which make lossless blocks larger here and cost a
  // search of their own. Even a copied block costs x264 some work, in three whole planes, so that
  // every frame costs much the same; but a key frame costs only some 30 kB, so the show is cut
  // into fifteen stretches, one every 80 frames, each encoder on one thread: all the cores busy
  // with as little waiting as there is, and no slices, which would cost bytes in every frame.
  static const VideoCodec mkv{
      VideoLibrary::x264,
      AV_PIX_FMT_GBRP,
      {{"preset", "ultrafast"}, {"qp", "0"}, {"cabac", "1"}, {"partitions", "all"}},
      {},
      "matroska",
      15,
      80,
      1,
      25};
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

std::size_t encoders_at_once(const VideoCodec& codec, Size size, std::size_t cores) {
  const double encoder_bytes = codec.encoder_bytes_per_pixel * size.width * size.height;
  const auto by_memory = static_cast<std::size_t>(video_memory_budget_bytes / encoder_bytes);
  return std::max<std::size_t>(1, std::min(by_memory, cores));
}

}  // namespace intro
