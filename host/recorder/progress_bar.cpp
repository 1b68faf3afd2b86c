#include "host/recorder/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace intro {

namespace {
constexpr int bar_width = 40;
// Redraw after each half second of show time: often enough to move, rarely enough to cost nothing.
constexpr Cycles redraw_every = timer_hz / 2;
}  // namespace

bool ProgressBar::wanted() {
  return isatty(STDERR_FILENO) == 1;
}

ProgressBar::ProgressBar(Presenter& inner, Cycles length)
    : inner_(inner), length_(std::max<Cycles>(length, 1)) {}

ProgressBar::~ProgressBar() {
  if (line_open_) std::fputc('\n', stderr);
}

void ProgressBar::draw(Cycles at) {
  drawn_at_ = at;
  line_open_ = true;
  const auto filled = static_cast<int>(std::min<Cycles>(at, length_) * bar_width / length_);
  const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(bar_width - filled), '.');
  std::fprintf(stderr, "\rintro: recording [%s] %5.1f / %.1f s of show time", bar.c_str(),
               seconds_of(at), seconds_of(length_));
  std::fflush(stderr);
}

void ProgressBar::show_until(const Display& display, Cycles until) {
  inner_.show_until(display, until);
  if (drawn_at_ < 0 || until - drawn_at_ >= redraw_every) draw(until);
}

void ProgressBar::finish(const Display& display, Cycles at) {
  inner_.finish(display, at);
  draw(at);
  std::fputc('\n', stderr);
  line_open_ = false;
}

}  // namespace intro
