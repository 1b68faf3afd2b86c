#pragma once
#include <cstdint>

#include "display/show_time.h"

namespace intro {

// The operating system's time of day. Hours go past 23 when a show runs over midnight, so that
// the clock never wraps.
struct TimeOfDay {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  friend bool operator==(TimeOfDay, TimeOfDay) = default;
};

// ((h x 60 + m) x 60 + s) x 100 + c, divided by 100 and rounded to the nearest single.
float seconds_since_midnight(TimeOfDay time);

std::int64_t hundredths_of(TimeOfDay time);
TimeOfDay time_of_day_of(std::int64_t hundredths);
// The time of day the operating system shows at a timer tick counted from midnight.
TimeOfDay time_of_day_at_tick(std::int64_t tick);

// What the scenes ask of time: the clock, and the cost of looking at a pixel.
class Clock {
 public:
  virtual ~Clock() = default;
  // One reading of the time of day in seconds.
  virtual float seconds_since_midnight() = 0;
  // Called once for every pixel an effect reads, so that the effects build up at their pace.
  virtual void charge_pixel_read() = 0;
};

}  // namespace intro
