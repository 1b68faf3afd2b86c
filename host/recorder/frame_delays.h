#pragma once
#include "display/show_time.h"

namespace intro {

// The delays of an animation's frames in centiseconds, from the show times at which they end.
// Each delay is what brings the total nearest to the exact time, so that rounding never adds up;
// none is under 2 cs, since browsers stretch shorter ones to 10 cs, and what a short frame
// borrows the frames after it pay back.
class FrameDelays {
 public:
  static constexpr int shortest_cs = 2;

  // The delay of the next frame, which ends at show time `end`.
  int next_until(Cycles end);

 private:
  long long total_cs_ = 0;
};

// Show time `t` in centiseconds, rounded to the nearest.
long long centiseconds_of(Cycles t);

}  // namespace intro
