/*
 * Frames are painted into one reused picture and sent to libavcodec at once, while finished
 * packets gather until finish() drains the encoder and gives them their times. finish() is called
 * once, after the last encode().
 */
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "host/recorder/video_encoder.h"
#include "host/recorder/video_picture.h"

namespace intro {

// An encoder through libavcodec, `codec.encoder` by name with `codec.options`.
class LibavcodecEncoder final : public VideoEncoder {
 public:
  LibavcodecEncoder(const VideoCodec& codec, const VideoShape& shape);
  ~LibavcodecEncoder() override;
  LibavcodecEncoder(const LibavcodecEncoder&) = delete;
  LibavcodecEncoder& operator=(const LibavcodecEncoder&) = delete;

  void encode(const Frame& frame, std::int64_t pts, std::int64_t duration) override;
  std::vector<Packet> finish() override;
  VideoStream stream() const override;

 private:
  // A null frame begins the drain; each call takes all packets that are ready.
  void send(const AVFrame* frame);

  Size display_;
  AVCodecContext* context_ = nullptr;
  AVFrame* picture_ = nullptr;
  VideoPicture painter_;
  std::vector<Packet> packets_;
  std::vector<std::pair<std::int64_t, std::int64_t>> durations_;  // by pts, in order
};

}  // namespace intro
