#include "host/web/link_seconds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/clock.h"

namespace intro {

double link_seconds(const TimeLine& line, Cycles t) {
  t = std::clamp<Cycles>(t, 0, line.length());
  const Cycles first = line.state_start(t), next = line.next_change(t);
  // A moment read back from seconds is cut to the cycle below, so a number just under a state's
  // start names the state before; the end of the show is a moment of its own.
  const auto on_the_state = [&](double s) {
    const Cycles at = cycles_of_seconds(s);
    return at >= first && (at < next || at == t);
  };
  double scale = 100;
  for (int decimals = 2; decimals <= 7; ++decimals, scale *= 10) {
    for (const double s :
         {std::floor(seconds_of(t) * scale) / scale, std::ceil(seconds_of(t) * scale) / scale})
      if (on_the_state(s)) return s;
  }
  // The middle of the cycle reads back as the cycle, whatever the rounding.
  return (static_cast<double>(t) + 0.5) / timer_hz;
}

std::string link_clock_start(Cycles start_of_day) {
  const TimeOfDay time = time_of_day_at_tick(start_of_day / tick_cycles);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", time.hours, time.minutes, time.seconds,
                time.hundredths);
  return text;
}

}  // namespace intro
