#include "host/recorder/recorder.h"

#include <gif_lib.h>
#include <png.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "display/exit_status.h"
#include "host/headless/displays_at.h"
#include "host/headless/headless_presenter.h"
#include "host/headless/refresh_sampler.h"
#include "host/recorder/clipped_states.h"
#include "host/recorder/frame_delays.h"
#include "host/recorder/gif_colours.h"
#include "host/recorder/gif_writer.h"
#include "host/recorder/output_file.h"
#include "host/recorder/png_writer.h"
#include "host/recorder/progress_bar.h"
#include "host/recorder/video_loader.h"

namespace intro {

namespace {

constexpr const char* standard_output_name = "-";

// The palette's entries that the states show.
class UsedColours final : public ScreenStates {
 public:
  void begin_state(const Frame& frame, Cycles) override {
    for (const std::uint8_t index : frame.indices) used[index] = true;
  }
  void end(Cycles) override {}
  std::array<bool, 256> used{};
};

// Turns screen states into GIF images. A state's delay is known only when the next one begins,
// so each is held until then; each image holds only the rectangle that changed since the image
// before. (Marking its unchanged pixels transparent made the show's GIF larger, whatever share of
// the rectangle they were: giflib's coder gains less from their runs than the old colours give.)
class GifRecording final : public ScreenStates {
 public:
  GifRecording(Size size, GifColours colours, bool loop)
      : size_(size), colours_(std::move(colours)), gif_(size, colours_.table, loop) {}

  void begin_state(const Frame& frame, Cycles start) override {
    if (pending_) emit(start);
    held_ = frame;
    pending_ = true;
  }
  void end(Cycles end) override {
    if (pending_) emit(end);
    pending_ = false;
  }
  std::vector<std::uint8_t> finish() { return gif_.finish(); }

 private:
  void emit(Cycles end) {
    const Rect changed =
        emitted_any_ ? changed_rect(last_, held_) : Rect{0, 0, held_.width, held_.height};
    Rect rect = scaled_region(held_, size_, changed);
    // A change the picture's scale drops (a text row the raw size skips) still takes its time.
    if (rect.empty()) rect = {0, 0, 1, 1};
    picture_in(held_, rect, pixels_);
    gif_.add_image(rect, pixels_, delays_.next_until(end));
    std::swap(last_, held_);
    emitted_any_ = true;
  }

  // The table indices of `frame`'s picture in `rect`.
  void picture_in(const Frame& frame, Rect rect, std::vector<std::uint8_t>& out) const {
    scale_into(frame, size_, rect, out);
    for (std::uint8_t& index : out) index = colours_.place[index];
  }

  Size size_;
  GifColours colours_;
  GifWriter gif_;
  FrameDelays delays_;
  Frame held_, last_;
  bool pending_ = false, emitted_any_ = false;
  std::vector<std::uint8_t> pixels_;
};

GifColours colours_of_show(const ShowSettings& settings, Clip clip) {
  UsedColours colours;
  ClippedStates clipped(colours, clip);
  RefreshSampler sampler(clipped);
  run_show(sampler, settings);
  return gif_colours_of(colours.used);
}

Size picture_size_of(const OutputSettings& output) {
  return output.scale == 0 ? raw_picture_size() : scaled_picture_size(output.scale);
}

Cycles length_of_show(const ShowSettings& settings) {
  HeadlessPresenter presenter;
  return run_show(presenter, settings);
}

}  // namespace

std::vector<std::uint8_t> gif_of_show(const ShowSettings& settings, Size size, Clip clip,
                                      bool show_progress, bool loop) {
  GifRecording recording(size, colours_of_show(settings, clip), loop);
  ClippedStates clipped(recording, clip);
  RefreshSampler sampler(clipped);
  if (show_progress) {
    // The virtual show takes milliseconds; running it once more gives the bar its scale.
    ProgressBar bar(sampler, length_of_show(settings));
    run_show(bar, settings);
  } else {
    run_show(sampler, settings);
  }
  return recording.finish();
}

std::vector<std::uint8_t> png_of_moment(const ShowSettings& settings, Size size, Cycles at) {
  const ShownDisplays shown = displays_at(settings, {at});
  if (shown.displays.empty()) {
    char message[120];
    std::snprintf(message, sizeof message, "--at %.2f lies after the end of the show, at %.2f s",
                  seconds_of(at), seconds_of(shown.length));
    throw std::runtime_error(message);
  }
  std::vector<std::uint8_t> pixels;
  scale_into(render_frame(shown.displays.front()), size, Rect::of(size), pixels);
  return png_of(size, pixels);
}

std::string write_player_screenshot(const Frame& frame, Cycles position) {
  constexpr int default_scale = 2;
  char name[64];
  std::snprintf(name, sizeof name, "intro-%05.2f.png", seconds_of(position));
  const Size size = scaled_picture_size(default_scale);
  std::vector<std::uint8_t> pixels;
  scale_into(frame, size, Rect::of(size), pixels);
  OutputFile file(name);
  file.write_and_close(png_of(size, pixels));
  return name;
}

std::string recorder_libraries() {
  return "giflib " + std::to_string(GIFLIB_MAJOR) + "." + std::to_string(GIFLIB_MINOR) + "." +
         std::to_string(GIFLIB_RELEASE) + ", libpng " + png_get_libpng_ver(nullptr) + ", " +
         video_encoder_libraries();
}

int run_recording(const HostSettings& settings) {
  const auto started = std::chrono::steady_clock::now();
  const bool progress = ProgressBar::wanted();
  const OutputSettings& output = settings.output;
  const bool to_standard_output = output.path == standard_output_name;
  OutputFile file(to_standard_output ? "/dev/stdout" : output.path);
  const Clip clip{output.from, output.to};
  std::vector<std::uint8_t> bytes;
  if (output.format == RecordFormat::gif) {
    bytes = gif_of_show(settings.show, picture_size_of(output), clip, progress, output.loop);
  } else {
    const VideoSettings video{output.format, picture_size_of(output), output.scale == 0, output.fps,
                              clip,          to_standard_output,      output.path};
    bytes = record_video(settings.show, video);
  }
  file.write_and_close(bytes);
  if (progress && !to_standard_output) {
    const double taken_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "intro: wrote %s: %zu bytes in %.2f s\n", output.path.c_str(),
                 bytes.size(), taken_s);
  }
  return exit_success;
}

int run_screenshot(const HostSettings& settings) {
  OutputFile file(settings.output.path);
  file.write_and_close(
      png_of_moment(settings.show, picture_size_of(settings.output), settings.output.moment));
  return exit_success;
}

}  // namespace intro
