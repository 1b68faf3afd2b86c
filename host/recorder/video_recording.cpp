#include "host/recorder/video_recording.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <stdexcept>

#include "host/headless/refresh_sampler.h"
#include "host/recorder/avc_units.h"
#include "host/recorder/mp4_loader.h"
#include "host/recorder/side_by_side.h"
#include "host/recorder/video_encoder.h"
#include "host/recorder/video_encoder_choice.h"
#include "host/recorder/video_muxer.h"
#include "host/recorder/video_time_line.h"
#include "host/recorder/vp9_encoder.h"
#include "host/recorder/x264_encoder.h"

namespace intro {

namespace {

// Counts the frames encoded by all the stretches and tells the video's progress of each.
class FrameCount {
 public:
  FrameCount(const VideoSettings& video, std::size_t total) : video_(video), total_(total) {}

  void one_more() {
    if (!video_.progress) return;
    const std::lock_guard lock(mutex_);
    video_.progress(static_cast<std::int64_t>(++done_), static_cast<std::int64_t>(total_));
  }

 private:
  const VideoSettings& video_;
  std::size_t total_, done_ = 0;
  std::mutex mutex_;
};

// Thrown once a stretch has all its frames, to stop its run of the show there.
struct StretchDone {};

// Encodes the frames of one stretch as the show's states go by.
class StretchEncoder final : public ScreenStates {
 public:
  StretchEncoder(VideoEncoder& encoder, std::span<const VideoFrame> frames, FrameCount& count)
      : encoder_(encoder), frames_(frames), count_(count) {}

  void begin_state(const Frame& frame, Cycles) override {
    for (; next_ < frames_.size() && frames_[next_].state == state_; ++next_) {
      encoder_.encode(frame, frames_[next_].pts, frames_[next_].duration);
      count_.one_more();
    }
    if (next_ == frames_.size()) throw StretchDone{};
    ++state_;
  }
  void end(Cycles) override { throw std::logic_error("the show ended before the stretch"); }

 private:
  VideoEncoder& encoder_;
  std::span<const VideoFrame> frames_;
  FrameCount& count_;
  std::size_t next_ = 0, state_ = 0;
};

struct EncodedStretch {
  VideoStream stream;
  std::vector<EncodedFrame> packets;
};

// Each stretch runs the show itself up to its end: the virtual show is fast, and so the stretches
// need nothing from each other.
EncodedStretch encode_stretch(const ShowSettings& settings, Clip clip, const VideoCodec& codec,
                              const VideoShape& shape, std::span<const VideoFrame> frames,
                              FrameCount& count) {
  const std::unique_ptr<VideoEncoder> encoder = make_video_encoder(codec, shape);
  StretchEncoder stretch(*encoder, frames, count);
  ClippedStates clipped(stretch, clip);
  RefreshSampler sampler(clipped);
  try {
    run_show(sampler, settings);
  } catch (const StretchDone&) {
  }
  return {encoder->stream(), encoder->finish()};
}

// The raw screen shows at 4:3 at its own width.
constexpr Size raw_display_size{320, 240};

// The pictures' size: a raw video's pixels in 2 x 2 blocks where the colours are sampled so.
Size coded_size(const VideoSettings& video, const VideoCodec& codec) {
  if (!video.raw || codec.pixels != AV_PIX_FMT_YUV420P) return video.size;
  return {2 * video.size.width, 2 * video.size.height};
}

// The stretches' streams join into one only where their headers are the same.
void check_same_headers(const VideoStream& a, const VideoStream& b) {
  if (a.headers != b.headers)
    throw std::logic_error("the encoder's headers differ from stretch to stretch");
}

// libx264 notes its version and settings in the first frame each encoder makes; once is enough.
void drop_repeated_notes(const VideoStream& stream, EncodedFrame& first) {
  if (stream.coding != VideoCoding::h264) return;
  first.bytes = without_supplemental_information(first.bytes);
}

}  // namespace

std::vector<std::uint8_t> video_of_show(const ShowSettings& settings, const VideoSettings& video) {
  const VideoCodec& codec = video_codec_of(video.format);
  const VideoTimeLine line = video_time_line(state_times(settings, video.clip), video.fps);
  const VideoShape shape{
      coded_size(video, codec),
      video.raw ? raw_display_size : video.size,
      video.raw && codec.pixels == AV_PIX_FMT_YUV420P,
      {1, static_cast<int>(line.ticks_per_second)},
      {static_cast<int>(line.frames_per_second_num), static_cast<int>(line.frames_per_second_den)}};
  const std::vector<FrameRange> stretches =
      encoding_stretches(line.frames.size(), codec.stretches, codec.key_frame_interval);
  std::vector<EncodedStretch> encoded(stretches.size());
  const std::span<const VideoFrame> frames(line.frames);
  FrameCount count(video, frames.size());
  run_side_by_side(stretches.size(), encoders_at_once(codec, shape.size, usable_cores()),
                   [&](std::size_t i) {
                     const FrameRange r = stretches[i];
                     encoded[i] = encode_stretch(settings, video.clip, codec, shape,
                                                 frames.subspan(r.first, r.end - r.first), count);
                   });
  std::vector<EncodedFrame> packets;
  for (EncodedStretch& stretch : encoded) {
    check_same_headers(encoded.front().stream, stretch.stream);
    if (&stretch != &encoded.front() && !stretch.packets.empty())
      drop_repeated_notes(stretch.stream, stretch.packets.front());
    for (EncodedFrame& packet : stretch.packets) packets.push_back(std::move(packet));
  }
  return mux_video(codec, encoded.front().stream, packets, video.name, video.mp4_writer);
}

std::string video_libraries(const std::string& mp4_writer) {
  return mp4_writer_libraries(mp4_writer) + ", " + x264_version() + ", " + libvpx_version();
}

}  // namespace intro
