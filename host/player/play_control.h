#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/player/key_map.h"
#include "host/player/live_pacer.h"
#include "host/player/time_line.h"

namespace intro {

// Thrown out of the show by a live host to go on from show time `to`: a seek, a step, the start.
struct SeekTo {
  Cycles to;
};

// Thrown out of the show by a live host to end it early with this exit status.
struct ShowStopped {
  int exit_code;
};

// The viewer's hold on a live host's time line: where the show stands, whether it plays, how
// fast and whether it loops, and what each key does to that. The host shows the show as it runs
// and asks this when the show's next moment is due.
class PlayControl {
 public:
  using WallClock = LivePacer::WallClock;

  static constexpr auto seek_step = 5;  // seconds a Left or Right moves
  static constexpr double slowest_speed = 1.0 / 8, fastest_speed = 16;
  static constexpr double speed_step = 1.1;  // what [ and ] divide and multiply the speed by

  // `interval` and `catch_up_gap`: the host's presents, as LivePacer takes them.
  PlayControl(const LiveSettings& live, const TimeLine& time_line, WallClock::duration interval,
              int catch_up_gap, const LiveClock& clock = steady_clock());

  LivePacer& pacer() { return pacer_; }
  const LivePacer& pacer() const { return pacer_; }
  const TimeLine& time_line() const { return time_line_; }

  // The show has jumped to `at` (its start, a seek): the wall clock goes on from there.
  void jump_to(Cycles at);
  // How many jumps there were: each is shown by a display of its own, whose change count
  // (Display::changes) says nothing of the one before.
  std::uint64_t jumps() const { return jumps_; }
  // The host shows the display from the last moment reached up to show time `until`.
  void enter_stretch(Cycles until);
  // The moment the host is told the stretch is over: its end on the wall clock, or never while
  // paused.
  std::optional<WallClock::time_point> stretch_due() const;
  Cycles stretch_end() const { return until_; }

  // The process was stopped for `stopped` (a suspension): the show goes on from where it stood.
  void carry_on_after_suspension(WallClock::duration stopped);

  // Show time now: where the show stands while paused, else where the wall clock has brought it
  // within the stretch shown.
  Cycles position() const;
  bool paused() const { return paused_; }
  double speed() const { return speed_; }
  bool loops() const { return loop_; }
  Cycles start_at() const { return start_at_; }

  // Does what the viewer asked: seeks and steps throw SeekTo, quitting throws ShowStopped; the
  // others change the state here. The player itself does the screenshot, fullscreen and the list.
  void act(PlayerAction action);
  // Goes to show time `to`, held within the show (a scrubber's position): throws SeekTo.
  [[noreturn]] void seek_to(Cycles to);

  // The position line: "0:03.50 / 1:16.07  title  paused  speed 2  loop".
  std::string position_line() const;

 private:
  void pause_at(Cycles at);
  void set_speed(double speed, Cycles now);

  const TimeLine& time_line_;
  const LiveClock& clock_;
  LivePacer pacer_;
  double speed_;
  bool paused_;
  bool loop_;
  Cycles start_at_;
  Cycles paused_at_ = 0;
  std::uint64_t jumps_ = 0;
  Cycles from_ = 0;   // the stretch shown: from here...
  Cycles until_ = 0;  // ...to here
};

}  // namespace intro
