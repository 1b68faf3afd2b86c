/*
 * Checks the conversion from time of day to single-precision seconds, the steps between timer
 * ticks, and how a show clock moves show time on. The conversion is tested over a whole day
 * against exact integer distances. The show clock runs against a presenter that only records the
 * times it is given, so each advance can be compared in cycles.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "display/clock.h"
#include "display/pixels.h"
#include "display/show_clock.h"

namespace intro {
namespace {

TEST(Clock, converts_the_time_of_day_to_the_nearest_single) {
  EXPECT_EQ(seconds_since_midnight(TimeOfDay{0, 0, 2, 50}), 2.5f);
  EXPECT_EQ(seconds_since_midnight(TimeOfDay{0, 0, 0, 0}), 0.0f);
  // Singles of this size are 1/128 apart, so both sides must round to 86399.9921875.
  EXPECT_EQ(seconds_since_midnight(TimeOfDay{23, 59, 59, 99}), 86399.99f);
  EXPECT_EQ(seconds_since_midnight(TimeOfDay{25, 0, 0, 0}), 90000.0f) << "no wrap past midnight";
}

// |f x 100 - n| in units of 2^-30, exactly: every reading of a day is at least 0.01, whose ulp is
// 2^-30, so f x 2^30 is a whole number.
std::int64_t distance(float f, std::int64_t n) {
  const auto scaled = static_cast<std::int64_t>(std::ldexp(static_cast<double>(f), 30));
  return std::llabs(scaled * 100 - (n << 30));
}

TEST(Clock, every_hundredth_of_the_day_gives_the_nearest_single_ties_to_even) {
  // Starts at 1 because distance() needs readings of at least 0.01, and runs 6000 hundredths, one
  // minute, past midnight.
  for (std::int64_t n = 1; n < 8'640'000 + 6000; ++n) {
    const float f = seconds_since_midnight(time_of_day_of(n));
    const std::int64_t here = distance(f, n);
    const std::int64_t below = distance(std::nextafter(f, 0.0f), n);
    const std::int64_t above = distance(std::nextafter(f, 1e9f), n);
    ASSERT_LE(here, below) << n;
    ASSERT_LE(here, above) << n;
    // Equal distance to a neighbour is a tie, which must go to the single whose lowest significand
    // bit is 0.
    if (here == below || here == above) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(f) % 2, 0u) << n;
    }
  }
}

TEST(Clock, timer_ticks_step_the_hundredths_by_5_or_6) {
  std::int64_t previous = hundredths_of(time_of_day_at_tick(0));
  // At 5 or more hundredths a tick, the loop covers over 15,999,000 hundredths, beyond the
  // 8,640,000 of a day, so a reading that wrapped at midnight would fail.
  for (std::int64_t tick = 1; tick < 1'600'000 * 2; ++tick) {
    const std::int64_t now = hundredths_of(time_of_day_at_tick(tick));
    ASSERT_TRUE(now - previous == 5 || now - previous == 6) << tick;
    previous = now;
  }
}

// Records what a presenter is told.
struct RecordingPresenter final : Presenter {
  void show_until(const Display&, Cycles until) override { times.push_back(until); }
  std::vector<Cycles> times;
};

TEST(ShowClock, a_reading_with_nothing_changed_waits_for_the_next_tick) {
  Display display;
  set_graphics_mode(display);
  RecordingPresenter presenter;
  const Cycles start = 1000 * tick_cycles + 123;  // within tick 1000
  ShowClock clock(display, presenter, start, 0);
  const float first = clock.seconds_since_midnight();
  EXPECT_EQ(first, seconds_since_midnight(time_of_day_at_tick(1000)));
  EXPECT_TRUE(presenter.times.empty()) << "the first reading takes no time";

  const float second = clock.seconds_since_midnight();
  EXPECT_EQ(second, seconds_since_midnight(time_of_day_at_tick(1001)));
  // Stops the test here if nothing was recorded, since the next line indexes the vector.
  ASSERT_EQ(presenter.times.size(), 1u);
  // Presenter times count from the clock's start, so this is tick_cycles - 123: only the rest of
  // tick 1000 is waited out.
  EXPECT_EQ(presenter.times[0], 1001 * tick_cycles - start)
      << "jumps to the start of the next tick";

  // The drawn pixel excuses just one reading from waiting; the one after it moves on to tick 1002.
  plot_pixel(display, 1, 1, 15);
  EXPECT_EQ(clock.seconds_since_midnight(), second) << "after a change the same tick is read again";
  EXPECT_EQ(presenter.times.size(), 1u);
  EXPECT_EQ(clock.seconds_since_midnight(), seconds_since_midnight(time_of_day_at_tick(1002)));
}

TEST(ShowClock, pixel_reads_cost_their_pace) {
  Display display;
  RecordingPresenter presenter;
  ShowClock paced(display, presenter, 0, 155);
  for (int i = 0; i < 3; ++i) paced.charge_pixel_read();
  // Times are running totals from the start, not the cost of each read: 155, 2 x 155, 3 x 155.
  EXPECT_EQ(presenter.times, (std::vector<Cycles>{155, 310, 465}));
  EXPECT_EQ(paced.now(), 465);

  RecordingPresenter idle;
  ShowClock instant(display, idle, 0, 0);
  instant.charge_pixel_read();
  // At a pace of 0 the presenter is not called at all, not even with an unchanged time.
  EXPECT_TRUE(idle.times.empty());
  EXPECT_EQ(instant.now(), 0);
}

}  // namespace
}  // namespace intro
