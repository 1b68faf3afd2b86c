/*
 * Samples the display at refresh times and reports a state only when the rendered pixels differ
 * from the last one reported. Two filters come first: a stretch without a refresh is skipped, and
 * an unchanged write count saves the rendering.
 */
#include "host/headless/refresh_sampler.h"

#include <utility>

namespace intro {

namespace {
constexpr std::int64_t dot_clock_hz = 25'175'000;
constexpr std::int64_t dots_per_refresh = 800 * 449;
}  // namespace

Cycles refresh_time(std::int64_t k) {
  // Multiplying before the one division keeps rounding from adding up over the refreshes.
  return k * dots_per_refresh * timer_hz / dot_clock_hz;
}

void RefreshSampler::show_until(const Display& display, Cycles until) {
  if (refresh_time(next_refresh_) >= until) return;
  // The display cannot have changed when no write happened since the last look.
  if (!seen_any_ || display.changes() != changes_seen_) {
    render_frame(display, scratch_);
    if (!seen_any_ || scratch_ != shown_) {
      std::swap(scratch_, shown_);
      states_.begin_state(shown_, refresh_time(next_refresh_));
    }
    seen_any_ = true;
    changes_seen_ = display.changes();
  }
  while (refresh_time(next_refresh_) < until) ++next_refresh_;
}

void RefreshSampler::finish(const Display&, Cycles at) {
  if (seen_any_) states_.end(at);
}

}  // namespace intro
