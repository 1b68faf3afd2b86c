#include "host/recorder/frame_delays.h"

#include <algorithm>

namespace intro {

long long centiseconds_of(Cycles t) {
  return (t * 100 + timer_hz / 2) / timer_hz;
}

int FrameDelays::next_until(Cycles end) {
  const long long delay = std::max<long long>(centiseconds_of(end) - total_cs_, shortest_cs);
  total_cs_ += delay;
  return static_cast<int>(delay);
}

}  // namespace intro
