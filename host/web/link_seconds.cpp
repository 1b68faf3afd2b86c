#include "host/web/link_seconds.h"

#include <algorithm>
#include <cmath>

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

}  // namespace intro
