#include "host/recorder/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace intro {

namespace {

// Redraw after each half second of show time: often enough to move, rarely enough to cost nothing.
constexpr Cycles redraw_every = timer_hz / 2;
constexpr int usual_columns = 80;
constexpr int narrowest_bar = 10;
// Back to the line's start and erase it, so that what follows stands alone on it.
constexpr const char* clear_line = "\r\x1b[K";

// The terminal's width now, asked anew each time, so that a resize (SIGWINCH) is followed.
int stderr_columns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return usual_columns;
}

}  // namespace

bool ProgressLine::wanted() {
  return isatty(STDERR_FILENO) == 1;
}

ProgressLine::~ProgressLine() {
  if (open_) std::fputs(clear_line, stderr);
}

void ProgressLine::draw(std::int64_t done, std::int64_t total, const std::string& figures) {
  open_ = true;
  total = std::max<std::int64_t>(total, 1);
  done = std::clamp<std::int64_t>(done, 0, total);
  const std::string label = "intro: recording ";
  // One line whatever the width: the bar takes what the words leave, less the last column, which
  // would wrap some terminals; in a terminal too narrow even for them, the words alone, cut.
  const int columns = stderr_columns() - 1;
  const int bar_width = columns - static_cast<int>(label.size() + 2 + figures.size());
  std::string line = label;
  if (bar_width >= narrowest_bar) {
    const auto filled = static_cast<int>(done * bar_width / total);
    line += '[' + std::string(static_cast<std::size_t>(filled), '#') +
            std::string(static_cast<std::size_t>(bar_width - filled), '.') + ']';
  }
  line += figures;
  line.resize(std::min(line.size(), static_cast<std::size_t>(std::max(columns, 0))));
  std::fprintf(stderr, "%s%s", clear_line, line.c_str());
  std::fflush(stderr);
}

ProgressBar::ProgressBar(Presenter& inner, Cycles length)
    : inner_(inner), length_(std::max<Cycles>(length, 1)) {}

void ProgressBar::draw(Cycles at) {
  drawn_at_ = at;
  char figures[64];
  std::snprintf(figures, sizeof figures, " %.1f / %.1f s", seconds_of(std::min(at, length_)),
                seconds_of(length_));
  line_.draw(at, length_, figures);
}

void ProgressBar::show_until(const Display& display, Cycles until) {
  inner_.show_until(display, until);
  if (drawn_at_ < 0 || until - drawn_at_ >= redraw_every) draw(until);
}

void ProgressBar::finish(const Display& display, Cycles at) {
  inner_.finish(display, at);
  draw(at);
}

void FrameProgress::frames_done(std::int64_t done, std::int64_t total) {
  constexpr std::int64_t steps = 100;
  if (drawn_ >= 0 && done != total && (done - drawn_) * steps < total) return;
  drawn_ = done;
  line_.draw(done, total, " " + std::to_string(done) + " / " + std::to_string(total) + " frames");
}

}  // namespace intro
