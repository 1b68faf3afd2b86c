#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "display/presenter.h"

namespace intro {

// One line on standard error that says how much of a recording is made, redrawn in place and
// fitted to the terminal's width; used only when standard error is a terminal. The line is
// erased when it goes, for what follows to stand alone.
class ProgressLine {
 public:
  ProgressLine() = default;
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Draws the bar `done` of `total` full, followed by `figures`.
  void draw(std::int64_t done, std::int64_t total, const std::string& figures);

  static bool wanted();

 private:
  bool open_ = false;
};

// Passes the show on to `inner` and draws its progress in show time.
class ProgressBar final : public Presenter {
 public:
  // `length`: the show's length, for the bar's scale.
  ProgressBar(Presenter& inner, Cycles length);

  void show_until(const Display& display, Cycles until) override;
  void finish(const Display& display, Cycles at) override;

 private:
  void draw(Cycles at);

  Presenter& inner_;
  Cycles length_;
  Cycles drawn_at_ = -1;
  ProgressLine line_;
};

// The progress of a video in frames encoded, fed from the encoder: drawn at every hundredth.
class FrameProgress {
 public:
  void frames_done(std::int64_t done, std::int64_t total);

 private:
  std::int64_t drawn_ = -1;
  ProgressLine line_;
};

}  // namespace intro
