#include "display/clock.h"

namespace intro {

namespace {
constexpr std::int64_t hundredths_per_second = 100;
}

std::int64_t hundredths_of(TimeOfDay t) {
  return ((std::int64_t{t.hours} * 60 + t.minutes) * 60 + t.seconds) * hundredths_per_second +
         t.hundredths;
}

TimeOfDay time_of_day_of(std::int64_t hundredths) {
  const std::int64_t seconds = hundredths / hundredths_per_second;
  return {static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
          static_cast<int>(seconds % 60), static_cast<int>(hundredths % hundredths_per_second)};
}

TimeOfDay time_of_day_at_tick(std::int64_t tick) {
  return time_of_day_of(tick * tick_cycles * hundredths_per_second / timer_hz);
}

float seconds_since_midnight(TimeOfDay time) {
  // The count of hundredths is below 2^53, so the double quotient is correctly rounded; its
  // distance from any midpoint between two singles is far above the double's rounding error, so
  // rounding it once more to single gives the single nearest to the exact quotient, as an
  // extended-precision quotient would.
  return static_cast<float>(static_cast<double>(hundredths_of(time)) / 100.0);
}

}  // namespace intro
