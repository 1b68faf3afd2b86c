#pragma once
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/recorder/video_encoder.h"
#include "host/recorder/video_picture.h"

struct x264_t;
struct x264_nal_t;
struct x264_picture_t;

namespace intro {

// H.264 through x264's own interface, with `codec.options` by x264's names (a "preset" first),
// told which macroblocks show what the last picture showed so that it copies them unsearched.
// Takes Y'CbCr 4:2:0 pictures, or RGB ones in planes of G, B and R.
class X264Encoder final : public VideoEncoder {
 public:
  X264Encoder(const VideoCodec& codec, const VideoShape& shape);
  ~X264Encoder() override;
  X264Encoder(const X264Encoder&) = delete;
  X264Encoder& operator=(const X264Encoder&) = delete;

  void encode(const Frame& frame, std::int64_t pts, std::int64_t duration) override;
  std::vector<EncodedFrame> finish() override;
  VideoStream stream() const override;

 private:
  struct Close {
    void operator()(x264_t* encoder) const;
  };
  struct Free {
    void operator()(std::uint8_t* memory) const { std::free(memory); }
  };
  // What x264 has said which blocks stayed the same with, by the frame's pts: x264 reads it until
  // the frame is coded.
  using BlockFlags = std::pair<std::int64_t, std::vector<std::uint8_t>>;

  void make_planes();
  void send(x264_picture_t* picture);
  void take(const x264_nal_t* units, int count, const x264_picture_t& coded);

  VideoShape shape_;
  AVPixelFormat pixels_;
  std::unique_ptr<std::uint8_t, Free> memory_;  // the planes x264 reads each picture from
  PicturePlanes planes_;
  std::unique_ptr<x264_t, Close> encoder_;
  std::vector<std::uint8_t> headers_;  // the parameter sets
  std::vector<std::uint8_t> notes_;    // x264's note of its settings, for the first frame
  VideoPicture painter_;
  std::deque<BlockFlags> flags_;
  std::vector<EncodedFrame> packets_;
  FrameTimes durations_;
};

// x264's build, as "x264 164".
std::string x264_version();

}  // namespace intro
