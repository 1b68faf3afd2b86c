#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/recorder/video_encoder.h"
#include "host/recorder/video_picture.h"

extern "C" {
#include <vpx/vpx_encoder.h>
}

namespace intro {

// VP9 through libvpx's own interface, with `codec.options` named as the ffmpeg program names
// them. Before each frame it tells the encoder which 16 x 16 blocks show what the last frame
// showed, which the encoder then codes as copies without searching them.
class Vp9Encoder final : public VideoEncoder {
 public:
  Vp9Encoder(const VideoCodec& codec, const VideoShape& shape);

  void encode(const Frame& frame, std::int64_t pts, std::int64_t duration) override;
  std::vector<EncodedFrame> finish() override;
  VideoStream stream() const override;

 private:
  struct ContextFree {
    void operator()(vpx_codec_ctx_t* context) const;
  };
  struct PictureFree {
    void operator()(vpx_image_t* picture) const;
  };

  // Encodes `picture`, or without one drains the encoder, and keeps the packets that come out.
  void send(const vpx_image_t* picture, std::int64_t pts, std::int64_t duration);

  VideoShape shape_;
  std::unique_ptr<vpx_image_t, PictureFree> picture_;
  std::unique_ptr<vpx_codec_ctx_t, ContextFree> context_;
  unsigned long deadline_;
  bool tell_unchanged_;  // which blocks stayed the same
  VideoPicture painter_;
  std::vector<EncodedFrame> packets_;
  FrameTimes durations_;
};

// The libvpx in use and its version, as --version names it.
std::string libvpx_version();

}  // namespace intro
