#include "host/recorder/recorder.h"

#include <gif_lib.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "display/exit_status.h"
#include "host/headless/displays_at.h"
#include "host/headless/headless_presenter.h"
#include "host/headless/refresh_sampler.h"
#include "host/recorder/frame_delays.h"
#include "host/recorder/gif_writer.h"
#include "host/recorder/output_file.h"
#include "host/recorder/png_writer.h"
#include "host/recorder/progress_bar.h"

namespace intro {

namespace {

// Turns screen states into GIF images. A state's delay is known only when the next one begins,
// so each is held until then; each image holds only what changed since the image before.
class GifRecording final : public ScreenStates {
 public:
  explicit GifRecording(Size size) : size_(size), gif_(size) {}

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
    scale_into(held_, size_, rect, pixels_);
    gif_.add_image(rect, pixels_, delays_.next_until(end));
    std::swap(last_, held_);
    emitted_any_ = true;
  }

  Size size_;
  GifWriter gif_;
  FrameDelays delays_;
  Frame held_, last_;
  bool pending_ = false, emitted_any_ = false;
  std::vector<std::uint8_t> pixels_;
};

// Passes on the states from `clip.from` to `clip.to`, their times counted from `clip.from`: the
// state on screen at `from` opens the clip, and the one on screen at `to` closes it.
class ClippedStates final : public ScreenStates {
 public:
  ClippedStates(ScreenStates& inner, Clip clip) : inner_(inner), clip_(clip) {}

  void begin_state(const Frame& frame, Cycles start) override {
    if (done_) return;
    if (clip_.to && start >= *clip_.to) return close_at(*clip_.to);
    if (start <= clip_.from) {
      opening_ = frame;
      holding_ = true;
      return;
    }
    release();
    inner_.begin_state(frame, start - clip_.from);
  }
  void end(Cycles end) override {
    if (!done_) close_at(clip_.to ? std::min(*clip_.to, end) : end);
  }

 private:
  void release() {
    if (holding_) inner_.begin_state(opening_, 0);
    holding_ = false;
  }
  void close_at(Cycles t) {
    release();
    inner_.end(t - clip_.from);
    done_ = true;
  }

  ScreenStates& inner_;
  Clip clip_;
  Frame opening_;
  bool holding_ = false, done_ = false;
};

Size picture_size_of(const OutputSettings& output) {
  return output.scale == 0 ? raw_picture_size() : scaled_picture_size(output.scale);
}

Cycles length_of_show(const ShowSettings& settings) {
  HeadlessPresenter presenter;
  return run_show(presenter, settings);
}

}  // namespace

std::vector<std::uint8_t> gif_of_show(const ShowSettings& settings, Size size, Clip clip,
                                      bool show_progress) {
  GifRecording recording(size);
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
         std::to_string(GIFLIB_RELEASE) + ", libpng " + png_get_libpng_ver(nullptr);
}

int run_recording(const HostSettings& settings) {
  const auto started = std::chrono::steady_clock::now();
  const bool progress = ProgressBar::wanted();
  OutputFile file(settings.output.path);
  const std::vector<std::uint8_t> gif =
      gif_of_show(settings.show, picture_size_of(settings.output),
                  {settings.output.from, settings.output.to}, progress);
  file.write_and_close(gif);
  if (progress) {
    const double taken_s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "intro: wrote %s: %zu bytes in %.2f s\n", settings.output.path.c_str(),
                 gif.size(), taken_s);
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
