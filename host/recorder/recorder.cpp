#include "host/recorder/recorder.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

#include "host/headless/headless_presenter.h"
#include "host/recorder/frame_delays.h"
#include "host/recorder/gif_writer.h"
#include "host/recorder/output_file.h"
#include "host/recorder/png_writer.h"
#include "host/recorder/progress_bar.h"
#include "host/recorder/refresh_sampler.h"

namespace intro {

namespace {

// Turns screen states into GIF images. A state's delay is known only when the next one begins,
// so each is held until then; each image holds only what changed since the image before.
class GifRecording final : public ScreenStates {
 public:
  explicit GifRecording(PictureSize size) : size_(size), gif_(size) {}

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
    const Rect changed = emitted_any_ ? changed_rect(last_, held_) : Rect{0, 0, held_.width, held_.height};
    Rect rect = picture_rect(held_, size_, changed);
    // A change the picture's scale drops (a text row the raw size skips) still takes its time.
    if (rect.empty()) rect = {0, 0, 1, 1};
    scale_into(held_, size_, rect, pixels_);
    gif_.add_image(rect, pixels_, delays_.next_until(end));
    std::swap(last_, held_);
    emitted_any_ = true;
  }

  PictureSize size_;
  GifWriter gif_;
  FrameDelays delays_;
  Frame held_, last_;
  bool pending_ = false, emitted_any_ = false;
  std::vector<std::uint8_t> pixels_;
};

// The display at one moment of the show, which then stops.
class MomentCapture final : public Presenter {
 public:
  struct Captured {};

  explicit MomentCapture(Cycles at) : at_(at) {}

  void show_until(const Display& display, Cycles until) override {
    if (at_ >= now_ && at_ < until) capture(display);
    now_ = until;
  }
  void finish(const Display& display, Cycles at) override {
    end_ = at;
    if (at_ == at) capture(display);
  }

  std::optional<Frame> frame;
  Cycles end_ = 0;

 private:
  void capture(const Display& display) {
    frame = render_frame(display);
    throw Captured{};
  }

  Cycles at_;
  Cycles now_ = 0;
};

Cycles length_of_show(const ShowSettings& settings) {
  HeadlessPresenter presenter;
  return run_show(presenter, settings);
}

}  // namespace

std::vector<std::uint8_t> gif_of_show(const ShowSettings& settings, PictureSize size, bool show_progress) {
  GifRecording recording(size);
  RefreshSampler sampler(recording);
  if (show_progress) {
    // The virtual show takes milliseconds; running it once more gives the bar its scale.
    ProgressBar bar(sampler, length_of_show(settings));
    run_show(bar, settings);
  } else {
    run_show(sampler, settings);
  }
  return recording.finish();
}

std::vector<std::uint8_t> png_of_moment(const ShowSettings& settings, PictureSize size, Cycles at) {
  MomentCapture capture(at);
  try {
    run_show(capture, settings);
  } catch (const MomentCapture::Captured&) {
  }
  if (!capture.frame) {
    char message[120];
    std::snprintf(message, sizeof message, "--at %.2f lies after the end of the show, at %.2f s", seconds_of(at),
                  seconds_of(capture.end_));
    throw std::runtime_error(message);
  }
  std::vector<std::uint8_t> pixels;
  scale_into(*capture.frame, size, {0, 0, size.width, size.height}, pixels);
  return png_of(size, pixels);
}

void record_show(const ShowSettings& settings, PictureSize size, const std::string& path) {
  OutputFile file(path);
  file.write_and_close(gif_of_show(settings, size, ProgressBar::wanted()));
}

void take_screenshot(const ShowSettings& settings, PictureSize size, Cycles at, const std::string& path) {
  OutputFile file(path);
  file.write_and_close(png_of_moment(settings, size, at));
}

}  // namespace intro
