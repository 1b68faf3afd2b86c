#include "host/recorder/vp9_encoder.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

extern "C" {
#include <vpx/vp8cx.h>
}

namespace intro {

namespace {

[[noreturn]] void fail_vpx(vpx_codec_ctx_t& context, const char* step) {
  const char* detail = vpx_codec_error_detail(&context);
  throw std::runtime_error(std::string("video encoder: libvpx: ") + step + ": " +
                           vpx_codec_error(&context) + (detail ? std::string(": ") + detail : ""));
}

void check_vpx(vpx_codec_ctx_t& context, vpx_codec_err_t result, const char* step) {
  if (result != VPX_CODEC_OK) fail_vpx(context, step);
}

// What the options set: the configuration the encoder starts with, the controls set after, and
// how long it may take over a frame.
struct Vp9Settings {
  vpx_codec_enc_cfg_t config{};
  std::map<int, int> controls;  // by control; an option given again replaces its value
  unsigned long deadline = VPX_DL_GOOD_QUALITY;
};

int number_of(const char* name, const char* value) {
  char* end = nullptr;
  const long number = std::strtol(value, &end, 10);
  if (end == value || *end != '\0')
    throw std::logic_error(std::string("libvpx: ") + name + " takes a number, not " + value);
  return static_cast<int>(number);
}

template <std::size_t n>
int choice_of(const char* name, const char* value,
              const std::pair<const char*, int> (&choices)[n]) {
  for (const auto& [word, number] : choices)
    if (std::strcmp(word, value) == 0) return number;
  throw std::logic_error(std::string("libvpx: ") + name + " has no choice " + value);
}

// One of the ffmpeg program's options of its libvpx-vp9 encoder, as that program applies it.
void apply(Vp9Settings& settings, const char* name, const char* value) {
  static const std::pair<const char*, int> numbered_controls[] = {
      {"cpu-used", VP8E_SET_CPUUSED},    {"aq-mode", VP9E_SET_AQ_MODE},
      {"row-mt", VP9E_SET_ROW_MT},       {"tile-columns", VP9E_SET_TILE_COLUMNS},
      {"sharpness", VP8E_SET_SHARPNESS}, {"lossless", VP9E_SET_LOSSLESS}};
  static const std::pair<const char*, int> deadlines[] = {
      {"best", VPX_DL_BEST_QUALITY}, {"good", VPX_DL_GOOD_QUALITY}, {"realtime", VPX_DL_REALTIME}};
  static const std::pair<const char*, int> contents[] = {{"default", VP9E_CONTENT_DEFAULT},
                                                         {"screen", VP9E_CONTENT_SCREEN},
                                                         {"film", VP9E_CONTENT_FILM}};
  const std::string option = name;
  if (option == "deadline") {
    settings.deadline = static_cast<unsigned long>(choice_of(name, value, deadlines));
  } else if (option == "crf") {
    // Constant quality, no bit rate to keep to.
    settings.config.rc_end_usage = VPX_Q;
    settings.controls[VP8E_SET_CQ_LEVEL] = number_of(name, value);
  } else if (option == "lag-in-frames") {
    settings.config.g_lag_in_frames = static_cast<unsigned>(number_of(name, value));
  } else if (option == "tune-content") {
    settings.controls[VP9E_SET_TUNE_CONTENT] = choice_of(name, value, contents);
  } else {
    for (const auto& [word, control] : numbered_controls)
      if (option == word) {
        settings.controls[control] = number_of(name, value);
        return;
      }
    throw std::logic_error("libvpx: no option " + option);
  }
}

Vp9Settings settings_of(const VideoCodec& codec, const VideoShape& shape) {
  Vp9Settings settings;
  if (vpx_codec_enc_config_default(vpx_codec_vp9_cx(), &settings.config, 0) != VPX_CODEC_OK)
    throw std::logic_error("libvpx: no VP9 encoder");
  vpx_codec_enc_cfg_t& config = settings.config;
  config.g_w = static_cast<unsigned>(shape.size.width);
  config.g_h = static_cast<unsigned>(shape.size.height);
  config.g_timebase = {shape.time_base.num, shape.time_base.den};
  // The stretches run side by side, each encoder on a few threads.
  config.g_threads = static_cast<unsigned>(codec.threads);
  // The stretches start where the encoder puts key frames.
  config.kf_max_dist = static_cast<unsigned>(codec.key_frame_interval);
  config.g_pass = VPX_RC_ONE_PASS;
  for (const auto& [name, value] : codec.options) apply(settings, name, value);
  if (shape.small_blocks)
    for (const auto& [name, value] : codec.small_block_options) apply(settings, name, value);
  // The colours of VideoColour, which the key frames' headers carry.
  static_assert(VideoColour::matrix == AVCOL_SPC_BT709 && VideoColour::range == AVCOL_RANGE_MPEG);
  settings.controls[VP9E_SET_COLOR_SPACE] = VPX_CS_BT_709;
  settings.controls[VP9E_SET_COLOR_RANGE] = VPX_CR_STUDIO_RANGE;
  return settings;
}

}  // namespace

void Vp9Encoder::ContextFree::operator()(vpx_codec_ctx_t* context) const {
  vpx_codec_destroy(context);
  delete context;
}

void Vp9Encoder::PictureFree::operator()(vpx_image_t* picture) const {
  vpx_img_free(picture);
}

Vp9Encoder::Vp9Encoder(const VideoCodec& codec, const VideoShape& shape)
    : shape_(shape), painter_(shape.size, codec.pixels) {
  if (codec.pixels != AV_PIX_FMT_YUV420P) throw std::logic_error("libvpx: VP9 here is 4:2:0");
  const Vp9Settings settings = settings_of(codec, shape);
  deadline_ = settings.deadline;
  // A lossless coder codes an unchanged block as a copy anyway; there the blocks' segments that
  // tell it so would only add to every frame's header.
  const auto lossless = settings.controls.find(VP9E_SET_LOSSLESS);
  tell_unchanged_ = lossless == settings.controls.end() || lossless->second == 0;
  constexpr unsigned row_alignment = 32;
  picture_.reset(vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, settings.config.g_w, settings.config.g_h,
                               row_alignment));
  if (!picture_) throw std::bad_alloc();
  // Painting changes only what changed; the rest starts out the same in every run.
  for (int p = 0; p < 3; ++p)
    std::memset(
        picture_->planes[p], 0,
        static_cast<std::size_t>(picture_->stride[p]) * (p == 0 ? picture_->h : picture_->h / 2));
  context_.reset(new vpx_codec_ctx_t{});
  check_vpx(*context_, vpx_codec_enc_init(context_.get(), vpx_codec_vp9_cx(), &settings.config, 0),
            "start");
  for (const auto& [control, value] : settings.controls)
    check_vpx(*context_, vpx_codec_control_(context_.get(), control, value), "settings");
}

void Vp9Encoder::encode(const Frame& frame, std::int64_t pts, std::int64_t duration) {
  vpx_image_t& p = *picture_;
  BlockGrid changed = painter_.paint(
      frame, {{p.planes[0], p.planes[1], p.planes[2]}, {p.stride[0], p.stride[1], p.stride[2]}});
  if (tell_unchanged_) {
    vpx_active_map_t active{changed.changed.data(), static_cast<unsigned>(changed.rows),
                            static_cast<unsigned>(changed.columns)};
    check_vpx(*context_, vpx_codec_control(context_.get(), VP8E_SET_ACTIVEMAP, &active),
              "active blocks");
  }
  durations_.emplace_back(pts, duration);
  send(&p, pts, duration);
}

std::vector<EncodedFrame> Vp9Encoder::finish() {
  send(nullptr, 0, 0);
  give_durations(packets_, durations_);
  return std::move(packets_);
}

VideoStream Vp9Encoder::stream() const {
  // Each chroma sample is its four pixels' mean.
  const StreamColour colour{VideoColour::matrix, VideoColour::range, VideoColour::primaries,
                            VideoColour::transfer, AVCHROMA_LOC_CENTER};
  return {VideoCoding::vp9,
          AV_PIX_FMT_YUV420P,
          {},
          shape_.size,
          shape_.display,
          shape_.time_base,
          shape_.frame_rate,
          sample_aspect_ratio_of(shape_),
          colour};
}

void Vp9Encoder::send(const vpx_image_t* picture, std::int64_t pts, std::int64_t duration) {
  // Without a picture, the encoder gives what it still holds, until it holds nothing.
  for (bool more = true; more;) {
    check_vpx(*context_,
              vpx_codec_encode(context_.get(), picture, pts, static_cast<unsigned long>(duration),
                               0, deadline_),
              "encode");
    more = false;
    vpx_codec_iter_t at = nullptr;
    while (const vpx_codec_cx_pkt_t* out = vpx_codec_get_cx_data(context_.get(), &at)) {
      if (out->kind != VPX_CODEC_CX_FRAME_PKT) continue;
      if (out->data.frame.flags & VPX_FRAME_IS_INVISIBLE)
        throw std::logic_error("libvpx: a frame not to show");
      const auto* bytes = static_cast<const std::uint8_t*>(out->data.frame.buf);
      packets_.push_back({{bytes, bytes + out->data.frame.sz},
                          out->data.frame.pts,
                          0,
                          (out->data.frame.flags & VPX_FRAME_IS_KEY) != 0});
      more = picture == nullptr;
    }
  }
}

std::string libvpx_version() {
  // Its own words say "v1.12.0".
  const std::string version = vpx_codec_version_str();
  return "libvpx " + (version.starts_with('v') ? version.substr(1) : version);
}

}  // namespace intro
