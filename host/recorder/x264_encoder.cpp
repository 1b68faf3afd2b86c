#include "host/recorder/x264_encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

extern "C" {
#include <x264.h>
}

namespace intro {

namespace {

[[noreturn]] void fail_x264(const std::string& step) {
  throw std::runtime_error("video encoder: x264: " + step);
}

StreamColour colour_of(AVPixelFormat pixels) {
  // The palette's own bytes, which are sRGB's.
  if (pixels == AV_PIX_FMT_GBRP)
    return {AVCOL_SPC_RGB, AVCOL_RANGE_JPEG, VideoColour::primaries, AVCOL_TRC_IEC61966_2_1,
            AVCHROMA_LOC_UNSPECIFIED};
  // Each chroma sample is its four pixels' mean.
  return {VideoColour::matrix, VideoColour::range, VideoColour::primaries, VideoColour::transfer,
          AVCHROMA_LOC_CENTER};
}

// x264's name for how the picture's planes hold it: Y'CbCr 4:2:0, or three whole planes, which it
// codes as they come (the first as luma), as RGB by the colour matrix.
int colour_space_of(AVPixelFormat pixels) {
  return pixels == AV_PIX_FMT_GBRP ? X264_CSP_I444 : X264_CSP_I420;
}

const char* preset_of(const VideoCodec& codec) {
  for (const auto& [name, value] : codec.options)
    if (std::string_view(name) == "preset") return value;
  return nullptr;
}

void parse(x264_param_t& p, const std::vector<std::pair<const char*, const char*>>& options) {
  for (const auto& [name, value] : options)
    if (std::string_view(name) != "preset" && x264_param_parse(&p, name, value) != 0)
      fail_x264(std::string("no setting ") + name + "=" + value);
}

x264_param_t parameters_of(const VideoCodec& codec, const VideoShape& shape) {
  x264_param_t p;
  if (x264_param_default_preset(&p, preset_of(codec), nullptr) != 0) fail_x264("no such preset");
  p.i_log_level = X264_LOG_ERROR;
  p.i_csp = colour_space_of(codec.pixels);
  p.i_bitdepth = 8;
  p.i_width = shape.size.width;
  p.i_height = shape.size.height;
  const Ratio aspect = sample_aspect_ratio_of(shape);
  p.vui.i_sar_width = aspect.num;
  p.vui.i_sar_height = aspect.den;
  const StreamColour colour = colour_of(codec.pixels);
  p.vui.i_colmatrix = colour.matrix;
  p.vui.b_fullrange = colour.range == AVCOL_RANGE_JPEG;
  p.vui.i_colorprim = colour.primaries;
  p.vui.i_transfer = colour.transfer;
  if (colour.chroma != AVCHROMA_LOC_UNSPECIFIED) p.vui.i_chroma_loc = colour.chroma - 1;
  p.i_timebase_num = static_cast<std::uint32_t>(shape.time_base.num);
  p.i_timebase_den = static_cast<std::uint32_t>(shape.time_base.den);
  p.i_fps_num = static_cast<std::uint32_t>(shape.frame_rate.num);
  p.i_fps_den = static_cast<std::uint32_t>(shape.frame_rate.den);
  p.i_threads = codec.threads;
  // The encoder's own default, said outright: the stretches start where it puts key frames.
  p.i_keyint_max = static_cast<int>(codec.key_frame_interval);
  // Frames leave in the order they come, so that the stretches join end to end.
  p.i_bframe = 0;
  // Every container here keeps the headers once, outside the frames.
  p.b_repeat_headers = 0;
  parse(p, codec.options);
  if (shape.small_blocks) parse(p, codec.small_block_options);
  // Told which blocks show what the last picture showed, x264 copies them from it unsearched,
  // where it coded them no coarser than it codes this picture.
  p.analyse.b_mb_info = 1;
  // Each frame's rows shared among the threads: threads of whole frames would make a copy depend on
  // how far the frame before had come, and so the bytes on the machine's load.
  p.b_sliced_threads = 1;
  return p;
}

constexpr int planes = 3;
constexpr std::size_t row_alignment = 64;

std::size_t aligned(std::size_t bytes) {
  return (bytes + row_alignment - 1) / row_alignment * row_alignment;
}

// The bytes from a row of each plane to the next.
PicturePlanes strides_of(AVPixelFormat pixels, Size size) {
  const auto width = static_cast<std::size_t>(size.width);
  const auto chroma = static_cast<int>(aligned(pixels == AV_PIX_FMT_GBRP ? width : width / 2));
  return {{}, {static_cast<int>(aligned(width)), chroma, chroma}};
}

int rows_of(AVPixelFormat pixels, int plane, Size size) {
  return plane == 0 || pixels == AV_PIX_FMT_GBRP ? size.height : size.height / 2;
}

}  // namespace

void X264Encoder::Close::operator()(x264_t* encoder) const {
  x264_encoder_close(encoder);
}

X264Encoder::X264Encoder(const VideoCodec& codec, const VideoShape& shape)
    : shape_(shape), pixels_(codec.pixels), painter_(shape.size, codec.pixels) {
  make_planes();
  x264_param_t parameters = parameters_of(codec, shape);
  encoder_.reset(x264_encoder_open(&parameters));
  if (!encoder_) fail_x264("cannot open the encoder with these settings");
  x264_nal_t* units = nullptr;
  int count = 0;
  if (x264_encoder_headers(encoder_.get(), &units, &count) < 0) fail_x264("no headers");
  // The parameter sets go to the container; x264's note of its settings to the first frame.
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint8_t>& to = units[i].i_type == NAL_SEI ? notes_ : headers_;
    to.insert(to.end(), units[i].p_payload, units[i].p_payload + units[i].i_payload);
  }
}

X264Encoder::~X264Encoder() = default;

// Zeroed, since x264 reads the rows to their strides' ends, and aligned for its vector loads.
void X264Encoder::make_planes() {
  planes_ = strides_of(pixels_, shape_.size);
  std::size_t bytes = row_alignment;
  for (int plane = 0; plane < planes; ++plane)
    bytes += static_cast<std::size_t>(planes_.stride[plane]) * rows_of(pixels_, plane, shape_.size);
  memory_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(row_alignment, bytes)));
  if (!memory_) throw std::bad_alloc();
  std::memset(memory_.get(), 0, bytes);
  std::uint8_t* at = memory_.get();
  for (int plane = 0; plane < planes; ++plane) {
    planes_.data[plane] = at;
    at += static_cast<std::size_t>(planes_.stride[plane]) * rows_of(pixels_, plane, shape_.size);
  }
}

void X264Encoder::encode(const Frame& frame, std::int64_t pts, std::int64_t duration) {
  const BlockGrid changed = painter_.paint(frame, planes_);
  std::vector<std::uint8_t> flags(changed.changed.size());
  std::ranges::transform(changed.changed, flags.begin(), [](std::uint8_t c) {
    return c ? std::uint8_t{0} : std::uint8_t{X264_MBINFO_CONSTANT};
  });
  flags_.emplace_back(pts, std::move(flags));
  x264_picture_t picture;
  x264_picture_init(&picture);
  picture.img.i_csp = colour_space_of(pixels_);
  picture.img.i_plane = planes;
  for (int plane = 0; plane < picture.img.i_plane; ++plane) {
    picture.img.plane[plane] = planes_.data[plane];
    picture.img.i_stride[plane] = planes_.stride[plane];
  }
  picture.i_pts = pts;
  picture.prop.mb_info = flags_.back().second.data();
  durations_.emplace_back(pts, duration);
  send(&picture);
}

std::vector<EncodedFrame> X264Encoder::finish() {
  while (x264_encoder_delayed_frames(encoder_.get()) > 0) send(nullptr);
  give_durations(packets_, durations_);
  return std::move(packets_);
}

void X264Encoder::send(x264_picture_t* picture) {
  x264_nal_t* units = nullptr;
  int count = 0;
  x264_picture_t coded;
  if (x264_encoder_encode(encoder_.get(), &units, &count, picture, &coded) < 0)
    fail_x264("encoding");
  if (count > 0) take(units, count, coded);
}

// One packet of a frame's units, as the containers take them: Annex B, the key frames marked.
void X264Encoder::take(const x264_nal_t* units, int count, const x264_picture_t& coded) {
  std::size_t bytes = notes_.size();
  for (int i = 0; i < count; ++i) bytes += static_cast<std::size_t>(units[i].i_payload);
  EncodedFrame packet;
  packet.bytes.reserve(bytes);
  packet.bytes.assign(notes_.begin(), notes_.end());
  notes_.clear();
  for (int i = 0; i < count; ++i)
    packet.bytes.insert(packet.bytes.end(), units[i].p_payload,
                        units[i].p_payload + units[i].i_payload);
  packet.pts = coded.i_pts;
  packet.key = coded.b_keyframe != 0;
  packets_.push_back(std::move(packet));
  // x264 is done with the frame's flags, and with those of every frame before it.
  while (!flags_.empty() && flags_.front().first <= coded.i_pts) flags_.pop_front();
}

VideoStream X264Encoder::stream() const {
  VideoStream stream{
      VideoCoding::h264, pixels_,          headers_,          shape_.size,
      shape_.display,    shape_.time_base, shape_.frame_rate, sample_aspect_ratio_of(shape_),
      colour_of(pixels_)};
  // The sequence parameters' first bytes after the start code and the unit's type.
  constexpr std::size_t profile_at = 5, level_at = 7;
  if (headers_.size() > level_at) {
    stream.profile = headers_[profile_at];
    stream.level = headers_[level_at];
  }
  return stream;
}

std::string x264_version() {
  return "x264 " + std::to_string(X264_BUILD);
}

}  // namespace intro
