#include "host/recorder/libavcodec_encoder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/recorder/av_check.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace intro {

namespace {

const AVCodec& encoder_named(const char* name) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec)
    throw std::runtime_error(std::string("video encoder: this libavcodec has no ") + name +
                             " encoder");
  return *codec;
}

void set_stream(AVCodecContext& context, const VideoCodec& codec, const VideoShape& shape) {
  context.width = shape.size.width;
  context.height = shape.size.height;
  context.sample_aspect_ratio = sample_aspect_ratio_of(shape);
  context.time_base = shape.time_base;
  context.framerate = shape.frame_rate;
  context.pix_fmt = codec.pixels;
  // The stretches run side by side, each encoder on a few threads.
  context.thread_count = codec.threads;
  // The encoder's own default, said outright: the stretches start where it puts key frames.
  context.gop_size = static_cast<int>(codec.key_frame_interval);
  // Constant quality: no bit rate to keep to.
  context.bit_rate = 0;
  // Frames leave in the order they come, so that the stretches join end to end.
  context.max_b_frames = 0;
  // Every container here keeps the codec's headers once, outside the frames.
  context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (codec.pixels == AV_PIX_FMT_YUV420P) {
    context.colorspace = VideoColour::matrix;
    context.color_range = VideoColour::range;
    context.color_primaries = VideoColour::primaries;
    context.color_trc = VideoColour::transfer;
    context.chroma_sample_location = AVCHROMA_LOC_CENTER;  // each sample its four pixels' mean
  } else {
    // The palette's own bytes, which are sRGB's.
    context.colorspace = AVCOL_SPC_RGB;
    context.color_range = AVCOL_RANGE_JPEG;
    context.color_primaries = VideoColour::primaries;
    context.color_trc = AVCOL_TRC_IEC61966_2_1;
  }
}

}  // namespace

LibavcodecEncoder::LibavcodecEncoder(const VideoCodec& codec, const VideoShape& shape)
    : display_(shape.display), painter_(shape.size, codec.pixels) {
  const AVCodec& encoder = encoder_named(codec.encoder);
  context_ = avcodec_alloc_context3(&encoder);
  picture_ = av_frame_alloc();
  if (!context_ || !picture_) throw std::bad_alloc();
  set_stream(*context_, codec, shape);
  for (const auto& [name, value] : codec.options)
    check_video(av_opt_set(context_->priv_data, name, value, 0), name);
  if (shape.small_blocks)
    for (const auto& [name, value] : codec.small_block_options)
      check_video(av_opt_set(context_->priv_data, name, value, 0), name);
  check_video(avcodec_open2(context_, &encoder, nullptr), codec.encoder);
  picture_->format = codec.pixels;
  picture_->width = shape.size.width;
  picture_->height = shape.size.height;
  check_video(av_frame_get_buffer(picture_, 0), "picture");
  // Encoders read a little past the rows' ends; what they find there must not vary.
  for (int p = 0; p < AV_NUM_DATA_POINTERS && picture_->buf[p]; ++p)
    std::memset(picture_->buf[p]->data, 0, picture_->buf[p]->size);
}

LibavcodecEncoder::~LibavcodecEncoder() {
  av_frame_free(&picture_);
  avcodec_free_context(&context_);
}

void LibavcodecEncoder::encode(const Frame& frame, std::int64_t pts, std::int64_t duration) {
  // The encoder may still hold the last picture; then painting goes to a copy.
  check_video(av_frame_make_writable(picture_), "picture");
  painter_.paint(frame, {{picture_->data[0], picture_->data[1], picture_->data[2]},
                         {picture_->linesize[0], picture_->linesize[1], picture_->linesize[2]}});
  picture_->pts = pts;
  durations_.emplace_back(pts, duration);
  send(picture_);
}

std::vector<Packet> LibavcodecEncoder::finish() {
  send(nullptr);
  if (packets_.size() != durations_.size())
    throw std::logic_error("the encoder dropped or added frames");
  // Packets leave in the frames' order; each lasts until the next frame's start.
  for (std::size_t i = 0; i < packets_.size(); ++i) {
    AVPacket& packet = *packets_[i];
    if (packet.pts != durations_[i].first) throw std::logic_error("the encoder reordered frames");
    packet.dts = packet.pts;
    packet.duration = durations_[i].second;
  }
  return std::move(packets_);
}

VideoStream LibavcodecEncoder::stream() const {
  VideoStream stream{
      {avcodec_parameters_alloc(), {}}, context_->time_base, context_->framerate, display_};
  if (!stream.parameters) throw std::bad_alloc();
  check_video(avcodec_parameters_from_context(stream.parameters.get(), context_), "stream");
  return stream;
}

void LibavcodecEncoder::send(const AVFrame* frame) {
  check_video(avcodec_send_frame(context_, frame), "encode");
  for (;;) {
    Packet packet(av_packet_alloc());
    if (!packet) throw std::bad_alloc();
    const int result = avcodec_receive_packet(context_, packet.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
    check_video(result, "encode");
    packets_.push_back(std::move(packet));
  }
}

}  // namespace intro
