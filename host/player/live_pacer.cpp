/*
 * Ties show time to the wall clock through one anchor, a wall time paired with a show time, and a
 * speed. wall_time_of() and show_time_at() convert in opposite directions from it, while stalls,
 * suspensions and speed changes all move it through restart_at(), which counts each move.
 */
#include "host/player/live_pacer.h"

#include <algorithm>

namespace intro {

namespace {
// About 30 years: farther than any show, nearer than the wall clock's limit of 292 years.
constexpr double farthest_s = 1e9;
}  // namespace

LivePacer::LivePacer(const LiveSettings& live, WallClock::duration interval, int catch_up_gap,
                     const LiveClock& clock)
    : clock_(clock),
      speed_(live.speed),
      interval_(interval),
      catch_up_gap_(catch_up_gap),
      origin_(clock.now()) {}

LivePacer::WallClock::time_point LivePacer::wall_time_of(Cycles t) const {
  // Bounded, so that no speed and no show time can overflow the wall clock's integer count.
  const double seconds = std::clamp(seconds_of(t - origin_show_) / speed_, -farthest_s, farthest_s);
  return origin_ +
         std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(seconds));
}

bool LivePacer::time_to_present(WallClock::time_point now, Cycles until) const {
  if (now < next_present_) return false;
  const bool behind = now > wall_time_of(until) + interval_;
  // With a gap of 3 and an interval of 10 ms, a late show presents 20 ms after next_present_.
  return !behind || now >= next_present_ + (catch_up_gap_ - 1) * interval_;
}

void LivePacer::carry_on_after_stall(Cycles t) {
  if (clock_.now() - wall_time_of(t) > stall_limit) restart_at(t);
}

void LivePacer::carry_on_after_suspension(WallClock::duration paused, Cycles from, Cycles until) {
  const auto resumed_at = clock_.now();
  // Taking the pause off the resume time gives the moment of stopping: resumed 2.5 s past `from`
  // after a 2 s pause, the show stood 0.5 s in.
  const double behind_s =
      std::chrono::duration<double>(resumed_at - paused - wall_time_of(from)).count();
  const auto stopped = from + static_cast<Cycles>(std::max(0.0, behind_s) * speed_ * timer_hz);
  restart_at(std::min(stopped, until));
}

Cycles LivePacer::show_time_at(WallClock::time_point now) const {
  const double seconds = std::clamp(std::chrono::duration<double>(now - origin_).count() * speed_,
                                    -farthest_s, farthest_s);
  return origin_show_ + cycles_of_seconds(seconds);
}

void LivePacer::change_speed(double speed, Cycles t) {
  speed_ = speed;
  // Any t other than the current show time makes the show jump.
  restart_at(t);
}

void LivePacer::restart_at(Cycles t) {
  ++restarts_;
  origin_ = clock_.now();
  origin_show_ = t;
}

}  // namespace intro
