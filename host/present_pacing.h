#pragma once
#include <chrono>

namespace intro {

// When a live host presents a changed picture: at most once an interval, and, when presenting
// costs more than an interval (a slow machine, a slow link) so that the wall clock runs more than
// an interval past the show, only every `catch_up_gap` intervals, so that the show catches up
// instead of falling further behind with every picture.
inline bool time_to_present(std::chrono::steady_clock::time_point now,
                            std::chrono::steady_clock::time_point show_due,
                            std::chrono::steady_clock::time_point next_present,
                            std::chrono::steady_clock::duration interval, int catch_up_gap) {
  if (now < next_present) return false;
  const bool behind = now > show_due + interval;
  return !behind || now >= next_present + (catch_up_gap - 1) * interval;
}

}  // namespace intro
