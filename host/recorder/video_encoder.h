#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "display/frame.h"
#include "host/recorder/video_codec.h"
#include "host/recorder/video_picture.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace intro {

struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

struct ParametersFree {
  void operator()(AVCodecParameters* parameters) const { avcodec_parameters_free(&parameters); }
};

// What a container needs to know of a coded stream.
struct VideoStream {
  std::unique_ptr<AVCodecParameters, ParametersFree> parameters;
  AVRational time_base, frame_rate;
  Size display;  // the size to show the pictures at
};

// What every stretch's encoder of one video shares.
struct VideoShape {
  Size size;
  Size display;           // the size to show the pictures at, which gives the pixels' shape
  bool small_blocks;      // each screen pixel a block of only 2 x 2
  AVRational time_base;   // of the frames' times
  AVRational frame_rate;  // about how many frames a second
};

// One encoder of `codec`: takes screen frames with their times and gives the packets that code
// them, the first a key frame. Throws std::runtime_error when libavcodec fails.
class VideoEncoder {
 public:
  VideoEncoder(const VideoCodec& codec, const VideoShape& shape);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // The next frame, shown from `pts` for `duration` (in the time base).
  void encode(const Frame& frame, std::int64_t pts, std::int64_t duration);
  // Drains the encoder: the packets of every frame, in order.
  std::vector<Packet> finish();

  // What the container needs to know of the stream.
  VideoStream stream() const;

 private:
  void send(const AVFrame* frame);

  Size display_;
  AVCodecContext* context_ = nullptr;
  AVFrame* picture_ = nullptr;
  VideoPicture painter_;
  std::vector<Packet> packets_;
  std::vector<std::pair<std::int64_t, std::int64_t>> durations_;  // by pts, in order
};

}  // namespace intro
