/*
 * Advances show time by passing each target to the presenter, which may wait, before recording it.
 */
#include "display/show_clock.h"

namespace intro {

ShowClock::ShowClock(const Display& display, Presenter& presenter, Cycles start_of_day,
                     Cycles pixel_read_cost)
    : display_(display),
      presenter_(presenter),
      start_of_day_(start_of_day),
      pixel_read_cost_(pixel_read_cost) {}

void ShowClock::advance_to(Cycles until) {
  // If this throws, now_ keeps its old value.
  presenter_.show_until(display_, until);
  now_ = until;
}

float ShowClock::seconds_since_midnight() {
  std::int64_t tick = tick_now();
  if (tick == last_tick_ && display_.changes() == changes_at_last_reading_) {
    ++tick;
    // Converts the tick back to show time: with a start of day of 100000, tick 2 falls at 131072 -
    // 100000 = 31072.
    advance_to(tick * tick_cycles - start_of_day_);
  }
  last_tick_ = tick;
  changes_at_last_reading_ = display_.changes();
  return intro::seconds_since_midnight(time_of_day_at_tick(tick));
}

void ShowClock::charge_pixel_read() {
  if (pixel_read_cost_ > 0) advance_to(now_ + pixel_read_cost_);
}

}  // namespace intro
