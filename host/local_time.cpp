/*
 * Reads the wall clock, converts it to the local time of day in timer cycles and rounds that down
 * to a whole tick.
 */
#include "host/local_time.h"

#include <ctime>

namespace intro {

Cycles local_time_of_day() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const long long seconds = (local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec;
  const Cycles now_cycles =
      seconds * timer_hz + static_cast<long long>(now.tv_nsec) * timer_hz / 1'000'000'000;
  return now_cycles / tick_cycles * tick_cycles;
}

}  // namespace intro
