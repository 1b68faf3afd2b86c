#pragma once
#include <chrono>
#include <cstdint>

#include "display/show_time.h"
#include "host/host_settings.h"
#include "host/player/live_clock.h"

namespace intro {

// The one pacing rule of the live hosts: how the show's time line maps to the wall clock, when a
// changed picture is presented, and how the show carries on after the host fell behind.
class LivePacer {
 public:
  using WallClock = std::chrono::steady_clock;

  // A wall clock this far past the show means the process was stopped (a stalled window, a
  // hidden page): the show carries on from there instead of racing to catch up.
  static constexpr auto stall_limit = std::chrono::milliseconds(250);

  // `interval`: the shortest time between two presents (a refresh, a terminal's frame).
  // `catch_up_gap`: when presenting costs more than an interval, so that the wall clock runs more
  // than an interval past the show, a picture only every this many intervals, so that the show
  // catches up instead of falling further behind with every picture.
  LivePacer(const LiveSettings& live, WallClock::duration interval, int catch_up_gap,
            const LiveClock& clock = steady_clock());

  // When the wall clock should reach show time `t`.
  WallClock::time_point wall_time_of(Cycles t) const;

  // Whether a changed picture is presented at `now`, with show time `until` due next.
  bool time_to_present(WallClock::time_point now, Cycles until) const;
  // A picture was presented at `now`; the next one waits an interval.
  void presented(WallClock::time_point now) { next_present_ = now + interval_; }
  WallClock::time_point next_present() const { return next_present_; }
  void set_interval(WallClock::duration interval) { interval_ = interval; }

  // The host has waited until show time `t` is due; when it is more than the stall limit late,
  // the wall clock's mapping restarts at `t`.
  void carry_on_after_stall(Cycles t);
  // The process was suspended for `paused` while showing from show time `from` to `until`: the
  // show goes on from where it stood when it was stopped, not from where the clock is now.
  void carry_on_after_suspension(WallClock::duration paused, Cycles from, Cycles until);
  // Show time `t` is now.
  void restart_at(Cycles t);
  // How often the mapping to the wall clock started anew (a jump, a pause, a stall, a new speed):
  // what follows the show's time from afar (the page's clock) must hear of each.
  std::uint64_t restarts() const { return restarts_; }
  // The show time the wall clock has reached at `now`.
  Cycles show_time_at(WallClock::time_point now) const;
  // From show time `t` on, the clock runs `speed` times faster than real time.
  void change_speed(double speed, Cycles t);

 private:
  const LiveClock& clock_;
  double speed_;
  WallClock::duration interval_;
  int catch_up_gap_;
  WallClock::time_point origin_;
  Cycles origin_show_ = 0;
  WallClock::time_point next_present_{};
  std::uint64_t restarts_ = 0;
};

}  // namespace intro
