/*
 * Checks time_to_present at single moments, each side of its limits: the next refresh, one
 * interval of lateness, and the longer gap that applies beyond it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "host/present_pacing.h"

namespace intro {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(PresentPacing, presents_once_an_interval_and_catches_up_when_behind) {
  const Clock::time_point t0{};
  constexpr auto interval = 10ms;
  // In intervals: with next_present at 10ms, a show far behind presents again at 10 + (3 - 1) x 10
  // = 30ms, not at 29ms.
  constexpr int gap = 3;
  struct Case {
    const char* what;
    // Offsets from t0; lateness is now less show_due, so 20 - 10 = 10ms still presents and 21 - 10
    // = 11ms skips.
    Clock::duration now, show_due, next_present;
    bool present;
  };
  const Case cases[] = {
      {"before the next refresh", 5ms, 20ms, 10ms, false},
      {"at the next refresh, on time", 10ms, 20ms, 10ms, true},
      {"a little late (sleep overshoot) still presents", 12ms, 10ms, 10ms, true},
      {"exactly an interval behind still presents", 20ms, 10ms, 10ms, true},
      {"more than an interval behind skips", 21ms, 10ms, 10ms, false},
      {"far behind skips until the gap has passed", 29ms, 5ms, 10ms, false},
      {"far behind presents once the gap has passed", 30ms, 5ms, 10ms, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(time_to_present(t0 + c.now, t0 + c.show_due, t0 + c.next_present, interval, gap), c.present) << c.what;
}

}  // namespace
}  // namespace intro
