#include "host/recorder/frame_delays.h"

namespace intro {

long long centiseconds_of(Cycles t) {
  return (t * 100 + timer_hz / 2) / timer_hz;
}

Cycles cycles_of_centiseconds(long long cs) {
  return cs * timer_hz / 100;
}

void GifSteps::begin_state(const Frame& frame, Cycles start) {
  const long long start_cs = centiseconds_of(start);
  if (held_cs_ && !passed_cs_ && start_cs - *held_cs_ < shortest_cs &&
      start * 100 < timer_hz * (*held_cs_ + 1)) {
    // The first image shows the later state, which starts less than 1 cs into it.
    held_ = frame;
    return;
  }
  if (held_cs_ && (!passed_cs_ || start_cs - *held_cs_ >= shortest_cs)) {
    inner_.begin_state(held_, cycles_of_centiseconds(*held_cs_));
    passed_cs_ = held_cs_;
  }
  held_ = frame;
  // Only the first image can have a state start less than 2 cs after it; that state waits.
  held_cs_ =
      passed_cs_ && start_cs - *passed_cs_ < shortest_cs ? *passed_cs_ + shortest_cs : start_cs;
}

void GifSteps::end(Cycles end) {
  const long long end_cs = centiseconds_of(end);
  if (held_cs_ && (!passed_cs_ || end_cs - *held_cs_ >= shortest_cs)) {
    inner_.begin_state(held_, cycles_of_centiseconds(*held_cs_));
    passed_cs_ = held_cs_;
  }
  inner_.end(cycles_of_centiseconds(std::max(end_cs, *passed_cs_ + shortest_cs)));
}

}  // namespace intro
