// Writes the show to standard output as a NUT stream of raw RGB frames (3 bytes a pixel), one for
// each change of the screen, stamped as the recorder stamps its videos' frames (ticks of
// 1/125875 s), at the recorder's picture size: the input of the video benchmark's comparison
// with the ffmpeg program on the very frames the recorder encodes.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "display/exit_status.h"
#include "display/palette.h"
#include "host/headless/refresh_sampler.h"
#include "host/recorder/video_time_line.h"
#include "intro/show.h"
#include "output/picture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace intro {
namespace {

// `result` when it is no error; else std::runtime_error naming the step and libav's reason.
int check_video(int result, const char* step) {
  if (result >= 0) return result;
  char reason[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(result, reason, sizeof reason);
  throw std::runtime_error(std::string(step) + ": " + reason);
}

struct OutputFree {
  void operator()(AVFormatContext* context) const {
    avio_closep(&context->pb);
    avformat_free_context(context);
  }
};

// Each state's picture as one packet of the stream, at its frame's time.
class NutFrames final : public ScreenStates {
 public:
  NutFrames(Size size, const VideoTimeLine& line) : size_(size), line_(line) {
    AVFormatContext* raw = nullptr;
    check_video(avformat_alloc_output_context2(&raw, nullptr, "nut", "pipe:1"), "nut");
    output_.reset(raw);
    AVStream* stream = avformat_new_stream(raw, nullptr);
    if (!stream) throw std::bad_alloc();
    stream->time_base = {1, static_cast<int>(line.ticks_per_second)};
    AVCodecParameters& p = *stream->codecpar;
    p.codec_type = AVMEDIA_TYPE_VIDEO;
    p.codec_id = AV_CODEC_ID_RAWVIDEO;
    p.format = AV_PIX_FMT_RGB24;
    // NUT names a raw picture's layout by its tag alone.
    p.codec_tag = avcodec_pix_fmt_to_codec_tag(AV_PIX_FMT_RGB24);
    p.width = size.width;
    p.height = size.height;
    check_video(avio_open(&raw->pb, "pipe:1", AVIO_FLAG_WRITE), "standard output");
    check_video(avformat_write_header(raw, nullptr), "nut");
    time_base_ = stream->time_base;
  }

  void begin_state(const Frame& frame, Cycles) override {
    scale_into(frame, size_, Rect::of(size_), indices_);
    colour_bytes(indices_, false, rgb_);
    const VideoFrame& f = line_.frames.at(state_++);
    AVPacket* packet = av_packet_alloc();
    if (!packet) throw std::bad_alloc();
    check_video(av_new_packet(packet, static_cast<int>(rgb_.size())), "packet");
    std::copy(rgb_.begin(), rgb_.end(), packet->data);
    packet->pts = packet->dts = f.pts;
    packet->duration = f.duration;
    packet->flags |= AV_PKT_FLAG_KEY;
    const int written = av_write_frame(output_.get(), packet);
    av_packet_free(&packet);
    check_video(written, "nut");
  }
  void end(Cycles) override { check_video(av_write_trailer(output_.get()), "nut"); }
  std::size_t frames() const { return state_; }

 private:
  Size size_;
  const VideoTimeLine& line_;
  std::unique_ptr<AVFormatContext, OutputFree> output_;
  AVRational time_base_{};
  std::vector<std::uint8_t> indices_, rgb_;
  std::size_t state_ = 0;
};

}  // namespace
}  // namespace intro

// changed_frames SCALE HH:MM:SS: the pictures at 320 SCALE x 240 SCALE, or 320 x 200 for SCALE
// raw, of the show that starts at that time of day.
int main(int argc, char** argv) {
  using namespace intro;
  if (argc != 3) {
    std::fputs("usage: changed_frames SCALE|raw HH:MM:SS\n", stderr);
    return exit_usage;
  }
  const std::string_view scale = argv[1];
  const Size size = scale == "raw" ? raw_picture_size() : scaled_picture_size(std::atoi(argv[1]));
  if (size.width <= 0) {
    std::fputs("changed_frames: bad SCALE\n", stderr);
    return exit_usage;
  }
  ShowSettings settings;
  settings.start_of_day = parse_time_of_day(argv[2]);
  try {
    const VideoTimeLine line = video_time_line(state_times(settings));
    NutFrames frames(size, line);
    RefreshSampler sampler(frames);
    run_show(sampler, settings);
    std::fprintf(stderr, "changed_frames: %zu frames of %d x %d\n", frames.frames(), size.width,
                 size.height);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "changed_frames: %s\n", error.what());
    return exit_failure;
  }
  return exit_success;
}
