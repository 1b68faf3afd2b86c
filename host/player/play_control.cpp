/*
 * Holds where a live show stands in one of two ways: while it plays, the pacer turns the wall
 * clock into show time; while it is paused, a stored show time stands still. A jump shrinks the
 * stretch shown to a single point, and each new stretch goes on from the last one's end. Seeks,
 * steps and quitting leave act() by exception, so whoever runs the show must catch them.
 */
#include "host/player/play_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "display/exit_status.h"
#include "host/player/status_lines.h"

namespace intro {

// paused_at_ is set from start_at_, so start_at_ must stay declared before it.
PlayControl::PlayControl(const LiveSettings& live, const TimeLine& time_line,
                         WallClock::duration interval, int catch_up_gap, const LiveClock& clock)
    : time_line_(time_line),
      clock_(clock),
      pacer_(live, interval, catch_up_gap, clock),
      speed_(live.speed),
      paused_(live.paused),
      loop_(live.loop),
      start_at_(std::clamp<Cycles>(live.start_at, 0, time_line.length())),
      paused_at_(start_at_) {}

void PlayControl::jump_to(Cycles at) {
  ++jumps_;
  from_ = until_ = at;
  // Without this a paused show would go on reporting the place it stood at before the jump.
  if (paused_) paused_at_ = at;
  pacer_.restart_at(at);
}

void PlayControl::enter_stretch(Cycles until) {
  // After a jump to 100, stretches up to 150 and then 180 run from 100 to 150 and from 150 to 180.
  from_ = std::max(from_, until_);
  until_ = until;
}

std::optional<PlayControl::WallClock::time_point> PlayControl::stretch_due() const {
  if (paused_) return std::nullopt;
  return pacer_.wall_time_of(until_);
}

void PlayControl::carry_on_after_suspension(WallClock::duration stopped) {
  if (!paused_) pacer_.carry_on_after_suspension(stopped, from_, until_);
}

Cycles PlayControl::position() const {
  if (paused_) return paused_at_;
  // The wall clock can run past the stretch while a picture is late; the position still stops at
  // the stretch's end.
  return std::clamp(pacer_.show_time_at(clock_.now()), from_, until_);
}

void PlayControl::pause_at(Cycles at) {
  paused_ = true;
  paused_at_ = at;
}

void PlayControl::seek_to(Cycles to) {
  throw SeekTo{std::clamp<Cycles>(to, 0, time_line_.length())};
}

void PlayControl::act(PlayerAction action) {
  const Cycles now = position();
  const Cycles step = seek_step * timer_hz;
  switch (action) {
    case PlayerAction::play_pause:
      if (paused_) {
        paused_ = false;
        pacer_.restart_at(paused_at_);
      } else {
        pause_at(now);
      }
      return;
    case PlayerAction::seek_back:
      seek_to(now - step);
    case PlayerAction::seek_on:
      seek_to(now + step);
    case PlayerAction::step_back:
      // Pausing must come before the seek, which throws; the jump that follows then moves the
      // paused position to the state landed on.
      pause_at(now);
      seek_to(time_line_.previous_change(now));
    case PlayerAction::step_on:
      pause_at(now);
      seek_to(time_line_.next_change(now));
    case PlayerAction::to_start:
      seek_to(0);
    case PlayerAction::slower:
      return set_speed(speed_ / speed_step, now);
    case PlayerAction::faster:
      return set_speed(speed_ * speed_step, now);
    case PlayerAction::half_speed:
      return set_speed(speed_ / 2, now);
    case PlayerAction::double_speed:
      return set_speed(speed_ * 2, now);
    case PlayerAction::normal_speed:
      return set_speed(1.0, now);
    case PlayerAction::loop:
      loop_ = !loop_;
      return;
    case PlayerAction::quit:
    case PlayerAction::leave:
      throw ShowStopped{exit_success};
    case PlayerAction::screenshot:
    case PlayerAction::fullscreen:
    case PlayerAction::list_keys:
      return;
  }
}

void PlayControl::set_speed(double speed, Cycles now) {
  // Steps of 10 % come back to exactly 1 (and to the halves and doubles) on the way.
  const double nearest_power_of_two = std::exp2(std::round(std::log2(speed)));
  // A speed of 1.1 is 0.1 away from its nearest power, 1, and stays; a rounding error's distance
  // from 1 becomes exactly 1, which the position line tests for to leave the speed out.
  if (std::abs(speed / nearest_power_of_two - 1) < 1e-9) speed = nearest_power_of_two;
  speed_ = std::clamp(speed, slowest_speed, fastest_speed);
  pacer_.change_speed(speed_, paused_ ? paused_at_ : now);
}

std::string PlayControl::position_line() const {
  PlayerStatus status;
  status.position = position();
  status.length = time_line_.length();
  status.scene = time_line_.scene_at(status.position);
  status.paused = paused_;
  status.speed = speed_;
  status.loop = loop_;
  return intro::position_line(status);
}

}  // namespace intro
