#pragma once
#include <chrono>

#include "display/show_time.h"

namespace intro {

// Maps show time to the wall clock of a live host, `speed` times faster than real time.
class LivePacer {
 public:
  using WallClock = std::chrono::steady_clock;

  explicit LivePacer(double speed) : speed_(speed), origin_(WallClock::now()) {}

  // When the wall clock should reach show time `t`.
  WallClock::time_point wall_time_of(Cycles t) const {
    const double seconds = seconds_of(t - origin_show_) / speed_;
    return origin_ + std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(seconds));
  }

  // Show time `t` is now: the wall clock's mapping restarts here, so that a pause of the process
  // (a suspended terminal, a stalled window) is not made up for by racing through the show.
  void restart_at(Cycles t) {
    origin_ = WallClock::now();
    origin_show_ = t;
  }

  double speed() const { return speed_; }

 private:
  double speed_;
  WallClock::time_point origin_;
  Cycles origin_show_ = 0;
};

}  // namespace intro
