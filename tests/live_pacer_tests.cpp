#include <gtest/gtest.h>

#include <chrono>

#include "host/player/live_pacer.h"

namespace intro {
namespace {

using namespace std::chrono_literals;
using WallClock = LivePacer::WallClock;

// The one rule of every live host, walked through the moments that matter: the show's clock runs
// at real speed from the pacer's start, a picture was presented at `last_present`, and show time
// `due` (in ms) is next. A picture goes out at most once an interval; when the wall clock is more
// than an interval past the show, only every `gap` intervals.
TEST(LivePacer, presents_once_an_interval_and_catches_up_when_behind) {
  constexpr auto interval = 10ms;
  constexpr int gap = 3;
  struct Case {
    const char* what;
    WallClock::duration now, last_present;
    int due_ms;
    bool present;
  };
  const Case cases[] = {
      {"before the next refresh", 5ms, 0ms, 20, false},
      {"at the next refresh, on time", 10ms, 0ms, 20, true},
      {"a little late (sleep overshoot) still presents", 12ms, 0ms, 10, true},
      {"exactly an interval behind still presents", 20ms, 0ms, 10, true},
      {"more than an interval behind skips", 21ms, 0ms, 10, false},
      {"far behind skips until the gap has passed", 29ms, 0ms, 5, false},
      {"far behind presents once the gap has passed", 30ms, 0ms, 5, true},
  };
  for (const Case& c : cases) {
    LivePacer pacer(LiveSettings{}, interval, gap);
    const WallClock::time_point start = pacer.wall_time_of(0);
    pacer.presented(start + c.last_present);
    const Cycles due = (c.due_ms * timer_hz + 999) / 1000;  // the first cycle at or after it
    EXPECT_EQ(pacer.time_to_present(start + c.now, due), c.present) << c.what;
  }
}

TEST(LivePacer, maps_show_time_at_its_speed_and_carries_on_after_a_stall) {
  LivePacer pacer(LiveSettings{4.0}, 10ms, 1);
  const WallClock::time_point start = pacer.wall_time_of(0);
  // Four seconds of show time pass in one second of wall time.
  EXPECT_NEAR(std::chrono::duration<double>(pacer.wall_time_of(4 * timer_hz) - start).count(), 1.0,
              1e-6);
  // On time: the mapping stays.
  pacer.carry_on_after_stall(0);
  EXPECT_EQ(pacer.wall_time_of(0), start);
  // Show time far in the past is a stall: that time is now.
  pacer.carry_on_after_stall(-4 * timer_hz);
  const auto now = WallClock::now();
  EXPECT_LE(pacer.wall_time_of(-4 * timer_hz), now);
  EXPECT_GT(pacer.wall_time_of(-4 * timer_hz), now - LivePacer::stall_limit);
}

// The options refuse such speeds; the pacer's arithmetic must not overflow whatever it is given
// (a wrapped count would put the show's end before its start).
TEST(LivePacer, far_show_times_at_extreme_speeds_stay_in_order) {
  for (const double speed : {1e-300, 1e-15, 0.01, 1000.0, 1e300}) {
    LivePacer pacer(LiveSettings{speed}, 10ms, 1);
    const Cycles day = 86400 * timer_hz;
    EXPECT_LE(pacer.wall_time_of(-day), pacer.wall_time_of(0)) << speed;
    EXPECT_LE(pacer.wall_time_of(0), pacer.wall_time_of(day)) << speed;
    if (speed < 1) {
      EXPECT_GT(pacer.wall_time_of(day), pacer.wall_time_of(0) + 1h) << speed;
    }
  }
}

TEST(LivePacer, goes_on_after_a_suspension_from_where_the_show_stood) {
  // At real speed, show time 0 was due 11 s ago and the process was stopped for the last 10 s:
  // the show goes on from 1 s, where it stood, and never past the end of the stretch shown.
  const auto seconds_from_now = [](const LivePacer& pacer, double show_s) {
    return std::chrono::duration<double>(pacer.wall_time_of(cycles_of_seconds(show_s)) -
                                         WallClock::now())
        .count();
  };
  LivePacer pacer(LiveSettings{}, 10ms, 1);
  pacer.restart_at(cycles_of_seconds(11.0));
  pacer.carry_on_after_suspension(10s, 0, cycles_of_seconds(5.0));
  EXPECT_NEAR(seconds_from_now(pacer, 1.0), 0.0, 0.05);
  pacer.carry_on_after_suspension(0s, 0, cycles_of_seconds(0.5));
  EXPECT_NEAR(seconds_from_now(pacer, 0.5), 0.0, 0.05);
}

}  // namespace
}  // namespace intro
